// The plug-in stand-in behind the Java bridge: it answers as the plug-in would, fails as Java
// would on a wrong call, and its dialog answers through the listener proxy.
#include <gtest/gtest.h>

#include "sdk/PopupDialog.h"
#include "sdk/sdk_test_util.h"

namespace {

using engine::JavaArgs;
using engine::JavaRef;
using engine::JavaValue;
using standins::PluginSettings;
using standins::PluginStandin;

// Unwraps a bridge result that should hold an object. A failed call is recorded as a test failure
// with its error text, but EXPECT does not stop the function, so a result that holds no JavaRef
// comes back as nullptr and the caller carries on with it.
JavaRef Ref(const engine::JavaResult& r) {
    EXPECT_TRUE(r.Ok()) << r.error;
    const JavaRef* ref = r.value.As<JavaRef>();
    return ref ? *ref : nullptr;
}

// Each test calls Start itself, because the plug-in settings must be complete before the
// ServiceRun is built from them. bridge and activity are taken from the current run, so a new run
// needs a new Start to fetch them again.
class StandinTest : public ::testing::Test {
protected:
    // The kind has to be Android: with default options the dialog does nothing, as
    // StandinDesktopTest shows.
    void Start(PluginSettings plugin = {}) {
        sdktest::RunOptions o;
        o.kind = engine::PlatformKind::Android;
        o.plugin = std::move(plugin);
        run = std::make_unique<sdktest::ServiceRun>(o);
        bridge = run->standin();
        activity = Ref(bridge->CurrentActivity());
    }
    void TearDown() override { run.reset(); }

    std::unique_ptr<sdktest::ServiceRun> run;
    PluginStandin* bridge = nullptr;
    JavaRef activity;
};

TEST_F(StandinTest, WrongCallsFailAsJavaWould) {
    Start();
    auto logger = Ref(bridge->NewObject("com.quabe.metric.helper.Logger"));
    struct Case {
        const char* name;
        engine::JavaResult result;
        const char* error;
    };
    // The calls run in order while the array is being built; the loop below only inspects the
    // stored results. A missing activity counts as a signature that does not match, and only a
    // null target gives a NullPointerException. Static methods are reached by CallStatic with an
    // instance as target, while Call on that same instance must fail.
    Case cases[] = {
        {"unknown class", bridge->NewObject("com.quabe.metric.helper.Nothing"),
         "java.lang.ClassNotFoundException"},
        {"constructor with arguments",
         bridge->NewObject("com.quabe.metric.helper.Logger", {JavaValue(1)}),
         "java.lang.NoSuchMethodError"},
        {"unknown method", bridge->CallStatic(logger, "logEverything", {activity}),
         "java.lang.NoSuchMethodError"},
        {"wrong argument types", bridge->CallStatic(logger, "logLevelEvent", {activity, "4", "X"}),
         "java.lang.NoSuchMethodError"},
        {"missing activity", bridge->CallStatic(logger, "logGameRetention", {JavaValue{}}),
         "java.lang.NoSuchMethodError"},
        {"null target", bridge->CallStatic(nullptr, "logGameRetention", {activity}),
         "java.lang.NullPointerException"},
        {"static method called on an instance",
         bridge->Call(logger, "logGameRetention", {activity}), "java.lang.NoSuchMethodError"},
        {"unknown field",
         bridge->GetStatic(Ref(bridge->FindClass("android.os.Build$VERSION")), "SDK"),
         "java.lang.NoSuchFieldError"},
        {"unknown interface", bridge->NewProxy("com.example.Listener", {}),
         "java.lang.ClassNotFoundException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.result.Ok());
        // Only the start of the error is compared, so the exception class must come first and any
        // detail may follow it.
        EXPECT_TRUE(c.result.error.starts_with(c.error)) << c.result.error;
    }
    // A refused call must leave no event behind.
    EXPECT_TRUE(run->PluginEvents().empty());
}

TEST_F(StandinTest, UtilitiesAnswerFromTheSettings) {
    std::string error;
    ASSERT_TRUE(engine::Settings::Current().LoadText(
        sdktest::ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml"),
        "[plugin]\nad_mode = 2\nclient_trust = false\ninstalled_packages = [\"a.b\"]\n"
        "api_level = 29\n[plugin.placements]\nadmob_inter = \"x/1\"\n",
        error))
        << error;
    PluginSettings p = PluginSettings::FromSettings(engine::Settings::Current());
    EXPECT_EQ(p.adMode, 2);
    EXPECT_FALSE(p.clientTrust);
    EXPECT_EQ(p.installedPackages, std::vector<std::string>{"a.b"});
    EXPECT_EQ(p.apiLevel, 29);
    EXPECT_EQ(p.placements.at("admob_inter"), "x/1");
    // The override text does not mention this key, so setting one placement must leave the others
    // standing.
    EXPECT_EQ(p.placements.at("facebook_banner"), "0000000000000000_0000000000000013");

    Start(p);
    auto prefs = Ref(bridge->NewObject("com.quabe.metric.helper.PreferenceUtils"));
    EXPECT_EQ(*bridge->CallStatic(prefs, "getAdMode", {activity}).value.As<int32_t>(), 2);
    EXPECT_FALSE(*bridge->CallStatic(prefs, "isClientTrust", {activity}).value.As<bool>());
    EXPECT_EQ(*bridge->CallStatic(prefs, "getPlacementByKey", {activity, "admob_inter"})
                   .value.As<std::string>(),
              "x/1");
    // A key without a placement gives a null value, not an empty string.
    EXPECT_TRUE(bridge->CallStatic(prefs, "getPlacementByKey", {activity, "nope"}).value.IsNull());
    // The field is read from the class that FindClass returns; no instance is created for it,
    // unlike for the methods above.
    auto level = bridge->GetStatic(Ref(bridge->FindClass("android.os.Build$VERSION")), "SDK_INT");
    EXPECT_EQ(*level.value.As<int32_t>(), 29);
}

// The ad manager itself is exercised with the native strategy; here only the call surface.
TEST_F(StandinTest, AdCallsAreAcceptedAndNothingIsReadyBeforeAnyLoad) {
    Start();
    auto callback =
        Ref(bridge->NewProxy("com.zelvane.ext.ads.game.ads.interfaces.UnityAdCallback",
                             [](const std::string&, const JavaArgs&) { return JavaValue{}; }));
    EXPECT_TRUE(bridge->Call(activity, "setUnityAdCallback", {callback}).Ok());
    // The very reference that was passed in must come back, not merely an equivalent proxy.
    EXPECT_EQ(bridge->AdCallback(), callback);
    // The last key lacks the KEY_ form of the others; it too must answer false instead of failing
    // the call.
    for (const char* key : {"KEY_REWARDED", "KEY_INTER", "KEY_BANNER", "rewarded"})
        EXPECT_FALSE(*bridge->Call(activity, "isAdReady", {key}).value.As<bool>());
    // Ok means only that the call was accepted: the show calls succeed although no ad is ready.
    EXPECT_TRUE(bridge->Call(activity, "showRewarded", {true}).Ok());
    EXPECT_TRUE(bridge->Call(activity, "showInter").Ok());
    EXPECT_TRUE(bridge->Call(activity, "showBanner").Ok());
    EXPECT_TRUE(bridge->Call(activity, "hideBanner").Ok());
}

TEST_F(StandinTest, TheDialogAnswersThroughTheListenerOnTheNextFrame) {
    struct Case {
        const char* answer;
        int positive, negative;
    };
    for (Case c : {Case{"positive", 1, 0}, Case{"negative", 0, 1}, Case{"none", 0, 0}}) {
        SCOPED_TRACE(c.answer);
        PluginSettings p;
        p.dialogAnswer = c.answer;
        // Ends the previous run first. The assignment in Start builds the new run before it
        // releases the old one, so without this line two runs would be alive at once.
        run.reset();
        Start(p);
        int positive = 0, negative = 0, stale = 0;
        ZelvaneSDK::PopupDialog::Show(
            "first", [&] { ++stale; }, [&] { ++stale; });
        // A second dialog replaces the first one's callbacks.
        ZelvaneSDK::PopupDialog::Show(
            "Quit the game?", [&] { ++positive; }, [&] { ++negative; });
        // Show must return before any answer arrives, whatever answer is configured.
        EXPECT_EQ(positive + negative, 0);  // nobody has tapped yet
        run->Frames(2);
        EXPECT_EQ(stale, 0);
        // For "positive", c.positive is 1 and two dialogs were shown, so the count is 2 and
        // negative stays 0. For "none" both stay 0.
        EXPECT_EQ(positive, c.positive * 2);  // both dialogs were answered, by the newest callbacks
        EXPECT_EQ(negative, c.negative * 2);
    }
}

TEST_F(StandinTest, CloseAppEndsTheRun) {
    Start();
    ZelvaneSDK::PopupDialog::CloseApp();
    // CloseApp only asks for the end; the quit request shows up once a frame has run.
    EXPECT_FALSE(run->engine().quitRequested());
    run->Frames(1);
    EXPECT_TRUE(run->engine().quitRequested());
}

TEST(StandinDesktopTest, TheDialogDoesNothingOffAndroid) {
    sdktest::ServiceRun run(sdktest::RunOptions{});
    int calls = 0;
    ZelvaneSDK::PopupDialog::Show(
        "Quit?", [&] { ++calls; }, [&] { ++calls; });
    ZelvaneSDK::PopupDialog::CloseApp();
    // On Android the answer comes frames after Show, so a zero count proves something only once
    // frames have run.
    run.Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(run.engine().quitRequested());
}

}  // namespace
