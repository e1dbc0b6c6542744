#pragma once
// Where the data folder's files are kept between runs. On the desktop the folder is on disk and
// there is nothing to do. A browser keeps a page's files only in its own storage (IndexedDB):
// the web build mounts that storage over the folder at start and copies the folder's changes
// back after each commit and whole-file write, one copy at a time (a change made while a copy
// runs is in the next one).
#include <functional>
#include <string>

namespace engine::Storage {

// Makes folder hold what was kept, then calls ready: at once on the desktop; on the web once
// the browser has read its storage, from its event loop. ok is false when the storage could
// not be read: the folder then starts empty and the run plays without saving.
void Mount(const std::string& folder, std::function<void(bool ok)> ready);
// Asks for the folder's changes to be kept; returns at once.
void Persist();
// Copies asked for and not yet done.
int Pending();

}  // namespace engine::Storage
