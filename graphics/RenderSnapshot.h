#pragma once
// Render snapshots: a developer record of one frame's texture changes,
// blend-mode changes and vertex submissions, with per-texture statistics,
// written as a text file into the user data folder when the frame ends.
//
// The render batch calls these while it records a frame
// (CRenderBatch::RequestSnapshot). Main thread only.
#include <cstdint>
#include <ctime>
#include <string>

namespace bf {

class CSurface;

// Starts a record with every total at 0 (replacing one left unfinished).
void BeginRenderSnapshot();
// Stage 0 was bound to the surface's texture (null: no texture).
void SnapshotTextureChange(CSurface* surface);
void SnapshotBlendChange(int mode);
// One submission of renderer vertices (32-byte format).
void SnapshotDraw(int type, const void* vertices, uint32_t count);
// Writes the record to "render_snapshot_at_<time>" in the user data folder
// and deletes it. Nothing is written when the file cannot be created.
void WriteRenderSnapshot();

// Whether a record exists.
bool IsRenderSnapshotRecording();
// The file's text for the current record (empty without one).
std::string FormatRenderSnapshot();
// Writes the current record to the path and deletes it; false when the file
// could not be written (the record is deleted all the same).
bool WriteRenderSnapshotTo(const std::u16string& path);
// "render_snapshot_at_" and the local time as "Sun Dec 20 13:21:07 2026"
// with every ':' and blank replaced by '_'.
std::string RenderSnapshotFileName(const std::tm& localTime);

} // namespace bf
