#pragma once
// Each controller owns one view, made from its template on first use and kept across scene
// loads, and turns the view's clicks and closes into events.
#include <functional>
#include <memory>

#include "crosspromo/AdData.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace CrossPromoSystem {

namespace UI {
class InterstitiaAdUI;
class VideoIncutAdUI;
}  // namespace UI

class InterstitialController {
public:
    InterstitialController() = default;
    ~InterstitialController();
    InterstitialController(const InterstitialController&) = delete;
    InterstitialController& operator=(const InterstitialController&) = delete;

    static constexpr const char* kTemplate = "Interstitial_Ad";

    void Prepare(std::shared_ptr<AdData> data, std::function<void()> onPrepared);
    void Show(std::shared_ptr<AdData> data);
    void Hide();

    UI::InterstitiaAdUI* ui();
    const std::shared_ptr<AdData>& adData() const { return _adData; }
    CROSS_TYPE type() const { return _type; }
    bool IsShown = false;
    engine::Event<> OnClick;
    engine::Event<> OnClose;
    engine::Event<> OnShown;

private:
    void OpenStoreLink();
    void Close();

    engine::Weak<UI::InterstitiaAdUI> _ui;
    std::shared_ptr<AdData> _adData;
    CROSS_TYPE _type = CROSS_TYPE::INTER;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class VideoIncutController {
public:
    VideoIncutController() = default;
    ~VideoIncutController();
    VideoIncutController(const VideoIncutController&) = delete;
    VideoIncutController& operator=(const VideoIncutController&) = delete;

    static constexpr const char* kTemplate = "VideoIncut_Ad";

    void Prepare(std::shared_ptr<AdData> data, std::function<void()> onPrepared);
    void Show(std::shared_ptr<AdData> data);
    void Hide();
    void SetPosition(engine::Vec2 position, engine::Vec2 size, engine::Vec2 anchorMin,
                     engine::Vec2 anchorMax);

    UI::VideoIncutAdUI* ui();
    const std::shared_ptr<AdData>& adData() const { return _adData; }
    CROSS_TYPE type() const { return _type; }
    bool IsShown = false;
    engine::Event<> OnClick;
    engine::Event<> OnClose;
    engine::Event<> OnShown;

private:
    void OpenStoreLink();

    engine::Weak<UI::VideoIncutAdUI> _ui;
    std::shared_ptr<AdData> _adData;
    CROSS_TYPE _type = CROSS_TYPE::INCUT;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace CrossPromoSystem
