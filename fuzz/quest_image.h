#pragma once
// The body shared by the quest description and quest script fuzz targets.
// The first byte of an input chooses the form: even, a compiled dump; odd,
// the XML source "properties/quest.xml". Either is put in a pack at its game
// path and loaded by the store through a file system over the pack; an image
// compiled from the source must pass the store's own check. Whatever the
// store accepts is then walked to its last record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GamePackWriter.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"

template <class Store, class Walk>
int FuzzQuestImage(const uint8_t* data, size_t size, const char* dumpPath, Walk&& walk) {
    if (size == 0) return 0;
    static const std::string pack = "/tmp/bf_fuzz_quest_" + std::to_string(getpid()) + ".pack";
    static bf::CVirtualFileSystem* files = new bf::CVirtualFileSystem;
    const bool source = data[0] % 2 == 1;
    std::string image;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!bf::BuildGamePack({{source ? "properties/quest.xml" : dumpPath, bytes}}, image)) return 0;
    FILE* file = std::fopen(pack.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (files->Mount(pack.c_str())) {
        {
            Store store;  // hands the pack's buffer back before the unmount
            store.Load(*files);
            if (source && !Store::CheckImage(store.GetImage(), store.GetLength())) std::abort();
            if (store.GetImage()) walk(store);
        }
        files->Unmount(pack.c_str());
    }
    std::remove(pack.c_str());
    platform::ClearRecordedMessageBoxes();
    return 0;
}
