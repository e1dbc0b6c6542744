#pragma once
// Downloads a promo's video into the cache folder. The bytes are capped in size, and the file
// appears under its name only once complete, so a cut-off download never counts as loaded; nor
// does a file that does not play: a video is loaded once it opens and its first picture decodes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/AdData.h"
#include "crosspromo/PromoDownload.h"

namespace CrossPromoSystem {

class VideoLoader {
public:
    VideoLoader();
    ~VideoLoader();
    VideoLoader(const VideoLoader&) = delete;
    VideoLoader& operator=(const VideoLoader&) = delete;

    // Sets data->VideoLoaded once the file is in place and plays, then loaded(true);
    // loaded(false) on any failure.
    void Load(std::shared_ptr<AdData> data, std::function<void(bool)> loaded);
    // Checks that the file at data->LocalVideoPath plays; VideoLoaded follows, false while the
    // check runs. A file that cannot play is dropped, so that the next load downloads it again.
    void Check(std::shared_ptr<AdData> data, std::function<void(bool)> loaded);

private:
    std::string _dataPath;
    std::string _fileRez = ".mp4";
    std::vector<PromoRequest> _requests;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace CrossPromoSystem
