#pragma once
// Hand-built command records for the command suites, laid out as the
// script compiler lays them out.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/play/GameWindow.h"
#include "quest/Quest.h"
#include "quest/scripts/CommandBase.h"
#include "quest/scripts/CommandRegistry.h"
#include "quest/scripts/ScriptRecords.h"

namespace game::test {

using Arguments = std::vector<std::pair<std::string, std::string>>;

// A named command node: 108 bytes of header and one 192-byte argument slot
// at least.
inline std::vector<uint8_t> Record(const char* name, const Arguments& arguments)
{
    const size_t slots = std::max<size_t>(arguments.size(), 1);
    std::vector<uint8_t> bytes(108 + 192 * slots);
    const int32_t size = int32_t(bytes.size()), kind = qe::scripts::CommandNamed, count = int32_t(arguments.size());
    std::memcpy(&bytes[0], &size, 4);
    std::memcpy(&bytes[4], &kind, 4);
    const qe::RecordName recordName(name);
    std::memcpy(&bytes[8], &recordName, 96);
    std::memcpy(&bytes[104], &count, 4);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const qe::RecordName key(arguments[i].first.c_str()), value(arguments[i].second.c_str());
        std::memcpy(&bytes[108 + 192 * i], &key, 96);
        std::memcpy(&bytes[108 + 192 * i + 96], &value, 96);
    }
    return bytes;
}

// The registered command of that name built from a record of the arguments
// on a scene of the window's quest, as a block builds it; `record` holds the
// bytes the command reads and must outlive it.
inline std::unique_ptr<qe::scripts::CCommandBase> MakeCommand(CGameWindow& window, const char* sceneName,
                                                              const char* name, const Arguments& arguments,
                                                              std::vector<uint8_t>& record)
{
    record = Record(name, arguments);
    qe::CScene* scene = window.GetQuest()->FindScene(qe::RecordName(sceneName));
    return qe::scripts::CCommandRegistry::GetInstance().Create(
        *reinterpret_cast<const qe::scripts::CCommandRecord*>(record.data()), scene, &window);
}

} // namespace game::test
