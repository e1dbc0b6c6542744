#pragma once
// An identifier that differs per platform: one text for Android, one for iOS.
#include <string>

class Id {
public:
    Id() = default;
    Id(std::string androidId, std::string iosId)
        : _androidId(std::move(androidId)), _iosId(std::move(iosId)) {}
    // The same text on both platforms.
    explicit Id(const std::string& id) : _androidId(id), _iosId(id) {}

    const std::string& AndroidId() const { return _androidId; }
    void SetAndroidId(std::string id) { _androidId = std::move(id); }
    const std::string& IosId() const { return _iosId; }
    void SetIosId(std::string id) { _iosId = std::move(id); }

    // The id of the running platform; "unexpected_platform" elsewhere.
    std::string CurrentPlatformId() const;
    static std::string UnexpectedPlatformId() { return "unexpected_platform"; }

private:
    std::string _androidId;
    std::string _iosId;
};
