#pragma once
// Pictures shipped under the data folder (UI icons, shop pictures), decoded once and shared by
// every scene that shows them. Decoding can start on a worker thread at launch, so that the
// scene build that first shows them finds them ready instead of decoding inside its frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace content {

// Starts decoding these picture files on a worker; returns at once.
void DecodeInBackground(const std::vector<std::string>& files);
// The UI icons and every shop picture of the shipped data folder.
void DecodeShippedPicturesInBackground();
// The file's texture, the same one for every caller; waits for a decode under way, decodes now
// if none was started. Empty, with a warning, when the file is missing or unreadable.
std::shared_ptr<engine::Texture> PictureFile(const std::string& file);

}  // namespace content
