// The screen as each platform's default phone shows it: every control, pill and text of the menu,
// the HUD, the shop, the lose panel and the rate-us popup stays inside the safe area, clear of
// the bottom banner and of its neighbours, and the HUD clear of the parking spaces, at every
// level number and coin balance the game can show. The checks read what is drawn (the quads the
// UI hands the renderer), so a text is measured as it renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/RateUSPopupTemplate.h"
#include "content/SafeAreaSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/CurrentCarManager.h"
#include "progression_test_util.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUS.h"
#include "standins/AdStandinHub.h"
#include "standins/AudienceStandin.h"

namespace {

using engine::GameObject;
using engine::Screen;
using engine::UiRect;

// Pixels between neighbouring pieces at the 540-wide default screen: they never touch.
constexpr float kGap = 4;
constexpr float kSlack = 0.5f;  // rounding of the draw

bool Near(const UiRect& a, const UiRect& b, float gap) {
    return a.xMin() < b.xMax() + gap && b.xMin() < a.xMax() + gap && a.yMin() < b.yMax() + gap &&
           b.yMin() < a.yMax() + gap;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

UiRect Union(const UiRect& a, const UiRect& b) {
    if (a.width <= 0 && a.height <= 0) return b;
    const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Describe(const UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.width)) + " x " + std::to_string(int(r.height)) + ")";
}

// Something a piece of UI must stay off: the banner, a parking space.
struct Keepout {
    UiRect rect;
    std::string what;
};

// One moment of the screen: what every object draws itself, read as the renderer would get it.
class Drawn {
public:
    Drawn() {
        engine::UiSystem* ui = engine::UiSystem::Find();
        for (const engine::UiSystem::Element& e : ui->Collect()) {
            if (e.alpha <= 0.01f) continue;
            engine::UiDrawList list;
            engine::UiDrawContext ctx;
            ctx.rect = e.rect;
            ctx.alpha = e.alpha;
            ctx.pixelScale = e.pixelScale;
            ctx.canvasScale = e.canvasScale;
            e.graphic->Populate(list, ctx);
            auto& mine = own_[e.graphic->gameObject()];
            for (const engine::UiQuad& q : list.quads)
                mine.push_back({e.graphic, {q.x, q.y, q.w, q.h}});
        }
    }
    struct Quad {
        engine::Graphic* graphic;
        UiRect rect;
    };
    const std::vector<Quad>& Own(const GameObject* go) const {
        static const std::vector<Quad> none;
        auto it = own_.find(go);
        return it == own_.end() ? none : it->second;
    }
    // What go and everything under it draw, but for backdrops under it (a picture as large as
    // its parent or larger: the shop's screen cover, a card's frame).
    void Subtree(GameObject* go, std::vector<Quad>& out) const {
        if (!go->activeSelf()) return;
        const std::vector<Quad>& mine = Own(go);
        out.insert(out.end(), mine.begin(), mine.end());
        for (engine::Transform* child : go->transform()->children())
            if (!Backdrop(child->gameObject())) Subtree(child->gameObject(), out);
    }
    bool Backdrop(GameObject* go) const;

private:
    std::map<const GameObject*, std::vector<Quad>> own_;
};

UiRect RectOf(GameObject* go) {
    return engine::RectTransform::Of(go)->screenRect();
}

bool Drawn::Backdrop(GameObject* go) const {
    engine::Transform* parent = go->transform()->parent();
    return parent && go->activeSelf() && !Own(go).empty() &&
           Inside(RectOf(parent->gameObject()), RectOf(go));
}

bool Stretched(GameObject* go) {
    auto* r = engine::RectTransform::Of(go);
    return (r->anchorMin() == engine::Vec2(0, 0) && r->anchorMax() == engine::Vec2(1, 1)) ||
           go->GetComponent<engine::SafeAreaFitter>();
}

// A layer of the screen (the game canvas's safe area, the rate-us popup) checked piece by piece.
// A piece is what a player reads as one thing: a pill, a control, a text. Objects that only group
// others (stretched, drawing nothing) are looked through; a picture as large as its parent or
// larger is a backdrop: the face of its parent, or a cover over the screen. Inside a piece with a
// face, every piece that holds a text is checked against its siblings in the same way (a bar's
// fill and its marks, which hold no text, may lie on each other).
class LayoutCheck {
public:
    LayoutCheck(const Drawn& drawn, UiRect safe, std::vector<Keepout> keepouts)
        : drawn_(drawn), safe_(safe), keepouts_(std::move(keepouts)) {}

    void Layer(GameObject* root, const std::string& what) {
        const std::vector<Piece> pieces = Pieces(root, what);
        EXPECT_FALSE(pieces.empty()) << what << ": nothing drawn";
        for (const Piece& p : pieces) {
            OnScreen(p.go, p.name);
            TextsInTheirPills(p.go, p.name);
        }
        Apart(pieces, false);
        for (const Piece& p : pieces)
            if (p.faced) Inner(p);
    }

    // Everything go draws, its face included, lies on the safe area and off every keep-out.
    void OnScreen(GameObject* go, const std::string& name) const {
        std::vector<Drawn::Quad> quads;
        drawn_.Subtree(go, quads);
        if (GameObject* face = Face(go)) drawn_.Subtree(face, quads);
        for (const Drawn::Quad& q : quads) {
            EXPECT_TRUE(Inside(q.rect, safe_)) << name << " leaves the safe area "
                                               << Describe(safe_) << " at " << Describe(q.rect);
            for (const Keepout& k : keepouts_)
                EXPECT_FALSE(Near(q.rect, k.rect, 0))
                    << name << " covers " << k.what << ": " << Describe(q.rect) << " over "
                    << Describe(k.rect);
        }
    }

private:
    struct Piece {
        GameObject* go;
        std::string name;
        UiRect bounds;  // of what it draws
        bool faced;     // it or a backdrop of its own size draws a face
        bool texted;    // something in it reads
    };

    // The backdrop that is exactly go's face, if it has one.
    GameObject* Face(GameObject* go) const {
        for (engine::Transform* c : go->transform()->children())
            if (drawn_.Backdrop(c->gameObject()) && Inside(RectOf(c->gameObject()), RectOf(go)))
                return c->gameObject();
        return nullptr;
    }

    std::vector<Piece> Pieces(GameObject* parent, const std::string& path) const {
        std::vector<Piece> out;
        for (engine::Transform* t : parent->transform()->children()) {
            GameObject* go = t->gameObject();
            if (!go->activeSelf() || drawn_.Backdrop(go)) continue;
            std::vector<Drawn::Quad> quads;
            drawn_.Subtree(go, quads);
            if (quads.empty()) continue;
            const bool draws = !drawn_.Own(go).empty();
            const std::string name = path + "/" + go->name();
            if (!draws && Stretched(go)) {
                std::vector<Piece> inner = Pieces(go, name);
                out.insert(out.end(), inner.begin(), inner.end());
                continue;
            }
            Piece p{go, name, {}, draws || Face(go), false};
            for (const Drawn::Quad& q : quads) {
                p.bounds = Union(p.bounds, q.rect);
                p.texted |= dynamic_cast<engine::Text*>(q.graphic) != nullptr;
            }
            out.push_back(p);
        }
        return out;
    }

    void Apart(const std::vector<Piece>& pieces, bool textOnly) const {
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece& a = pieces[i];
                const Piece& b = pieces[j];
                if (textOnly && !a.texted && !b.texted) continue;
                EXPECT_FALSE(Near(a.bounds, b.bounds, kGap))
                    << a.name << " " << Describe(a.bounds) << " touches " << b.name << " "
                    << Describe(b.bounds);
            }
    }

    void Inner(const Piece& piece) const {
        const std::vector<Piece> inner = Pieces(piece.go, piece.name);
        Apart(inner, true);
        for (const Piece& p : inner)
            if (p.faced) Inner(p);
    }

    // Every text lies inside the face it is written on (the nearest object above it that draws
    // a picture), whatever it says.
    void TextsInTheirPills(GameObject* go, const std::string& name) const {
        if (!go->activeSelf()) return;
        for (const Drawn::Quad& q : drawn_.Own(go)) {
            if (!dynamic_cast<engine::Text*>(q.graphic)) continue;
            for (engine::Transform* up = go->transform()->parent(); up; up = up->parent()) {
                const std::vector<Drawn::Quad>& above = drawn_.Own(up->gameObject());
                const bool face = std::any_of(above.begin(), above.end(), [](const Drawn::Quad& d) {
                    return dynamic_cast<engine::Image*>(d.graphic) != nullptr;
                });
                if (!face) continue;
                EXPECT_TRUE(Inside(q.rect, RectOf(up->gameObject())))
                    << name << ": \"" << static_cast<engine::Text*>(q.graphic)->text << "\" leaves "
                    << up->gameObject()->name() << " " << Describe(RectOf(up->gameObject()))
                    << " at " << Describe(q.rect);
                break;
            }
        }
        for (engine::Transform* c : go->transform()->children())
            TextsInTheirPills(c->gameObject(), name + "/" + c->gameObject()->name());
    }

    const Drawn& drawn_;
    UiRect safe_;
    std::vector<Keepout> keepouts_;
};

struct Phone {
    const char* kind;
    engine::SafeInsets insets;
};

std::vector<Phone> Phones() {
    engine::Settings settings;
    std::string error;
    EXPECT_TRUE(settings.Load(engine::Settings::DefaultsPath(TB_SOURCE_DIR "/assets"), "", error))
        << error;
    std::vector<Phone> out;
    for (const char* kind : {"desktop", "android", "ios"}) {
        Phone p{kind, {}};
        EXPECT_TRUE(content::SafeAreaFromSettings(settings, kind, p.insets, error)) << error;
        out.push_back(p);
    }
    return out;
}

class LayoutTest : public progtest::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        RegisterRateUSPopupTemplate();
        // The shop's pictures as shipped: a picture keeps its shape inside its card.
        std::filesystem::copy(TB_SOURCE_DIR "/assets/cars", assetsDir_ + "/cars");
    }

    // The run on this phone: its insets and the networks' bottom banner on screen.
    void StartOn(const Phone& phone, int savedStage = 0, int coins = -1) {
        if (savedStage) engine::Prefs::SetInt("Level", savedStage);
        if (coins >= 0) engine::Prefs::SetInt("Money", coins);
        Start();
        Screen::SetSafeInsets(phone.insets);
        banner_ = std::make_unique<standins::AudienceSimBanner>(
            "layout", standins::AudienceSimBannerSize::Height50);
        banner_->Register(game());
        banner_->Show(standins::AudienceSimPosition::Bottom);
        Step(2);
    }
    void TearDown() override {
        banner_.reset();
        ProgressionTest::TearDown();
    }

    UiRect SafeRect() const {
        const engine::SafeInsets in = Screen::safeInsets();
        const float w = static_cast<float>(Screen::width()),
                    h = static_cast<float>(Screen::height());
        return {in.left * w, in.top * h, w * (1 - in.left - in.right),
                h * (1 - in.top - in.bottom)};
    }
    std::vector<Keepout> Banners() const {
        const float scale =
            static_cast<float>(Screen::width()) / standins::AdStandinHub::kScreenWidth;
        std::vector<Keepout> out;
        for (const standins::BannerPlacement& b : standins::AdStandinHub::Get().Banners())
            out.push_back(
                {{b.x * scale, b.y * scale, b.width * scale, b.height * scale}, "the banner"});
        EXPECT_FALSE(out.empty());
        return out;
    }
    // Every parking space a stage may open, as the game camera shows it with a car on it.
    std::vector<Keepout> ParkingSpaces() {
        std::vector<Keepout> out;
        engine::Camera* camera = engine::Camera::main();
        if (!camera || !platform()) return out;
        namespace L = content::layout;
        for (GameObject* space : platform()->parkingSpaces) {
            UiRect r;
            for (float x : {-L::kStallWidth / 2, L::kStallWidth / 2})
                for (float y : {2.7f, 3.6f})
                    for (float z : {-L::kStallDepth / 2, L::kStallDepth / 2}) {
                        const engine::Vec3 p = camera->WorldToScreenPoint(
                            space->transform()->TransformPoint({x, y, z}));
                        r = Union(r, {p.x, p.y, 0.01f, 0.01f});
                    }
            out.push_back({r, "parking " + space->name()});
        }
        return out;
    }
    GameObject* SafeArea() { return game()->mainMenuPanel->transform()->parent()->gameObject(); }

    // The game canvas as it stands, with the play's parking spaces kept clear when in play.
    void CheckGame(const std::string& what, bool inPlay) {
        std::vector<Keepout> keep = Banners();
        if (inPlay) {
            std::vector<Keepout> spaces = ParkingSpaces();
            EXPECT_EQ(spaces.size(), 20u);
            keep.insert(keep.end(), spaces.begin(), spaces.end());
        }
        Drawn drawn;
        LayoutCheck(drawn, SafeRect(), keep).Layer(SafeArea(), what);
    }
    // A panel that covers the screen with its backdrop, alone: what lies under it is hidden.
    void CheckCovering(GameObject* panel, const std::string& what) {
        Drawn drawn;
        LayoutCheck check(drawn, SafeRect(), Banners());
        check.OnScreen(panel, what);
        check.Layer(panel, what);
    }

    std::unique_ptr<standins::AudienceSimBanner> banner_;
};

TEST_F(LayoutTest, TheMenuRowClosesUpWhileTheVideoIsAwayAndTheVideoShowsWhenOneLoads) {
    for (const Phone& phone : Phones()) {
        SCOPED_TRACE(phone.kind);
        ads_->rewardReady = false;
        StartOn(phone);
        engine::Transform* row = game()->mainMenuPanel->transform()->Find("ButtonRow");
        ASSERT_NE(row, nullptr);
        GameObject* video = row->Find("RewardCoinsButton")->gameObject();
        GameObject* sound = row->Find("SoundButton")->gameObject();
        GameObject* cars = row->Find("CarsButton")->gameObject();
        const float centre = RectOf(row->gameObject()).center().x;
        // No video yet: the two controls left stand side by side, centred under the play control.
        ASSERT_FALSE(video->activeSelf());
        Step();
        const float apart = RectOf(cars).center().x - RectOf(sound).center().x;
        EXPECT_NEAR((RectOf(sound).center().x + RectOf(cars).center().x) / 2, centre, 1);
        CheckGame("menu", false);

        // A video loads while the menu is up: its control appears between them, at the same
        // step, and the row stays centred.
        ads_->rewardReady = true;
        Step(2);
        ASSERT_TRUE(video->activeSelf());
        const float step = RectOf(video).center().x - RectOf(sound).center().x;
        EXPECT_NEAR(RectOf(video).center().x, centre, 1);
        EXPECT_NEAR(RectOf(cars).center().x - RectOf(video).center().x, step, 1);
        EXPECT_NEAR(apart, step, 1);
        CheckGame("menu with a video", false);
        engine_.reset();
    }
}

// A control that goes and another that comes in the same frame: the row takes the newcomer in
// the place it was laid at.
TEST_F(LayoutTest, TheMenuRowTakesAControlThatCameInTheFrameAnotherWent) {
    ads_->rewardReady = true;
    StartOn(Phones().front());
    engine::Transform* row = game()->mainMenuPanel->transform()->Find("ButtonRow");
    ASSERT_NE(row, nullptr);
    Step(2);
    GameObject* sound = row->Find("SoundButton")->gameObject();
    const engine::Vec2 laid = engine::RectTransform::Of(sound)->anchoredPosition();
    const float place = RectOf(sound).center().x;
    engine::DestroyImmediate(sound);
    GameObject* added = GameObject::Create("Added", row);
    engine::RectTransform* rect = engine::RectTransform::Of(added);
    rect->SetSizeDelta({10, 10});
    rect->SetAnchoredPosition(laid);
    Step(2);
    EXPECT_NEAR(RectOf(added).center().x, place, 1);
}

TEST_F(LayoutTest, TheHudStaysClearOfTheBannerThePlayAndItselfAtAnyLevelAndBalance) {
    struct Row {
        int savedStage;
        int coins;
    };
    // Level 1 with a new player's coins, Level 100, and the widest the pills ever hold.
    const Row rows[] = {{0, 1000}, {297, 123456}, {29994, 2000000000}};
    for (const Phone& phone : Phones())
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(phone.kind) + ", stage " + std::to_string(row.savedStage));
            StartOn(phone, row.savedStage, row.coins);
            game()->HideAndPlay();
            Run(0.6);
            ASSERT_EQ(game()->levelInfoText->text,
                      "Level " + std::to_string(row.savedStage / 3 + 1));
            CheckGame("hud", true);

            // Two cars left: the budget pulses and still touches nothing.
            game()->carCount = 2;
            Run(0.25);
            CheckGame("hud, budget pulsing", true);
            game()->carCount = game()->maxCards;

            // The stage-clear banner over the play, on the level's last stage.
            for (int won = 0; won < 3; ++won) {
                game()->FinishParking();
                Run(won < 2 ? 4.5 : 0.6);
            }
            CheckGame("hud, level clear", true);
            engine_.reset();
            engine::Prefs::DeleteAll();
        }
}

TEST_F(LayoutTest, TheShopTheLosePanelAndTheRatingPopupStayClear) {
    for (const Phone& phone : Phones()) {
        SCOPED_TRACE(phone.kind);
        ads_->rewardReady = true;  // the shop's coins-for-video control shows
        StartOn(phone, 0, 2000000000);
        game()->ShowCarShop();
        Run(0.8);
        CheckCovering(game()->shopPanel, "shop");
        game()->ReturnToMenu();
        Run(0.8);

        ads_->rewardReady = false;
        game()->HideAndPlay();
        Run(0.6);
        // A player who lost has held the tap: the hold hint has gone.
        const double now = engine::Time::timeAsDouble();
        Script().PressAt(now + 0.05, {270, 600});
        Script().ReleaseAt(now + 0.3, {270, 600});
        Run(1.5);
        Lose();
        Run(3);
        game()->WhatchVideo();  // no video: the notice over the panel
        Run(0.3);
        CheckGame("lose panel", false);

        RateUsSystem::RateUS::ShowRatePopup();
        RateUsSystem::RateUIController* popup = RateUsSystem::RateUS::Popup();
        ASSERT_NE(popup, nullptr);
        Step(120);  // real seconds: the close control comes after 1.5
        ASSERT_TRUE(popup->Close.get()->gameObject()->activeSelf());
        {
            Drawn drawn;
            LayoutCheck(drawn, SafeRect(), Banners()).Layer(popup->gameObject(), "rate-us");
        }
        popup->StarClicked(2);
        popup->Rate.get()->onClick.Invoke();
        Step(10);
        ASSERT_TRUE(popup->ThanksDescription.get()->activeSelf());
        {
            Drawn drawn;
            LayoutCheck(drawn, SafeRect(), Banners()).Layer(popup->gameObject(), "rate-us thanks");
        }
        engine_.reset();
        engine::Prefs::DeleteAll();
    }
}

}  // namespace
