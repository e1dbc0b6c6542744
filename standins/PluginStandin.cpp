/*
 * Answers the game's Java bridge without a Java machine: classes, methods and fields are looked up
 * by name here, and logged calls become JSON lines in a PluginEventLog. Install builds the object
 * from the settings and hands it to the bridge. Calls then pass through CallStatic or Call to
 * Dispatch, which picks a registered Method by name, kind of call and argument types. Errors
 * return as failed results worded like Java exceptions. Ad calls go to one PluginAdManager, made
 * on first need, whose reports come back through the proxy kept in _adCallback.
 */
#include "standins/PluginStandin.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "standins/NetworkCheck.h"
#include "standins/PluginAdManager.h"
#include "standins/PluginEventLog.h"

namespace standins {
namespace {

using engine::JavaArgs;
using engine::JavaRef;
using engine::JavaResult;
using engine::JavaValue;

// These names are compared as exact text in the class checks and form the first half of the method
// table's keys, so a changed letter makes the class unknown to the game.
constexpr const char* kMetricLogger = "com.quabe.metric.helper.Logger";
constexpr const char* kMetricPlatform = "com.quabe.metric.helper.PlatformUtils";
constexpr const char* kMetricPreference = "com.quabe.metric.helper.PreferenceUtils";
constexpr const char* kAdsPlatform = "com.zelvane.ext.ads.game.helper.PlatformUtils";
constexpr const char* kDialogListener = "com.zelvane.ext.ads.game.helper.UnityDialogListener";
constexpr const char* kAdCallback = "com.zelvane.ext.ads.game.ads.interfaces.UnityAdCallback";
// Java's binary name for a nested class joins it to the outer one with a dollar sign.
constexpr const char* kBuildVersion = "android.os.Build$VERSION";
constexpr const char* kToast = "android.widget.Toast";

// Serves both as a reference to a class and as an instance of one; _isClass tells them apart, and
// Call refuses the former. _text carries a toast's message from makeText to show.
class StandinObject : public engine::JavaObject {
public:
    StandinObject(std::string cls, bool isClass, std::string text = {})
        : _cls(std::move(cls)), _isClass(isClass), _text(std::move(text)) {}
    const std::string& ClassName() const override { return _cls; }
    bool IsClass() const { return _isClass; }
    const std::string& Text() const { return _text; }

private:
    std::string _cls;
    bool _isClass;
    std::string _text;
};

// Its class name is the interface it implements, which is what a "P" argument is compared with.
// Invoke leads back into the game's own handler.
class StandinProxy : public StandinObject {
public:
    StandinProxy(std::string iface, engine::JavaProxyHandler handler)
        : StandinObject(std::move(iface), false), _handler(std::move(handler)) {}
    JavaValue Invoke(const std::string& method, const JavaArgs& args) const {
        // Calling an empty std::function would throw, so a proxy without a handler answers with an
        // empty value.
        return _handler ? _handler(method, args) : JavaValue{};
    }

private:
    engine::JavaProxyHandler _handler;
};

// Argument kinds of a Java signature: O object, S String, I int, Z boolean, A String[],
// P a proxy of the method's listener interface.
bool Matches(const std::string& signature, const std::string& proxyIface, const JavaArgs& args) {
    // There is one letter for each argument, so the lengths must agree: "OIS" takes exactly three.
    if (signature.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        switch (signature[i]) {
            case 'O':
                // Unlike the string kinds below, an object argument must be a real reference; null
                // does not match.
                if (!a.Is<JavaRef>() || a.IsNull()) return false;
                break;
            case 'S':
                // An empty value is Java's null, which fits a String or String[]. An int or
                // boolean is a primitive in Java, so those cases accept no null.
                if (!a.Is<std::string>() && !a.Is<std::monostate>()) return false;
                break;
            case 'I':
                if (!a.Is<int32_t>()) return false;
                break;
            case 'Z':
                if (!a.Is<bool>()) return false;
                break;
            case 'A':
                if (!a.Is<std::vector<std::string>>() && !a.Is<std::monostate>()) return false;
                break;
            case 'P': {
                const JavaRef* r = a.As<JavaRef>();
                // The interface must be the very one the method was registered with: a dialog
                // listener handed to setUnityAdCallback is turned down here.
                if (!r || !*r || (*r)->ClassName() != proxyIface) return false;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Spells out the argument types for NoSuchMethodError texts. A toast object, a string and the
// number 3 give "android.widget.Toast, String, int".
std::string TypeList(const JavaArgs& args) {
    std::string out;
    for (const JavaValue& a : args) {
        if (!out.empty()) out += ", ";
        if (a.Is<bool>())
            out += "boolean";
        else if (a.Is<int32_t>())
            out += "int";
        else if (a.Is<std::string>())
            out += "String";
        else if (a.Is<std::vector<std::string>>())
            out += "String[]";
        else if (const JavaRef* r = a.As<JavaRef>(); r && *r)
            out += (*r)->ClassName();
        else
            out += "null";
    }
    return out;
}

// An object has no content that could be written, so it is recorded by its class name alone. A
// null reference, like an empty value, becomes JSON null.
nlohmann::json ToJson(const JavaValue& v) {
    if (const bool* b = v.As<bool>()) return *b;
    if (const int32_t* i = v.As<int32_t>()) return *i;
    if (const std::string* s = v.As<std::string>()) return *s;
    if (const auto* a = v.As<std::vector<std::string>>()) return *a;
    if (const JavaRef* r = v.As<JavaRef>(); r && *r) return {{"class", (*r)->ClassName()}};
    return nullptr;
}

// The fallback is static so that the returned reference stays valid. A null string thus reads as
// empty text; otherwise the reference points into v and must not outlive it.
const std::string& Str(const JavaValue& v) {
    static const std::string empty;
    const std::string* s = v.As<std::string>();
    return s ? *s : empty;
}

// The plug-in keeps an id of its own, stable per device: here a hash of the engine's id, in the
// 16 hex digits an Android id has.
std::string PluginIdFrom(const std::string& engineId) {
    // This is 64-bit FNV-1a: a byte is XORed in, then the product wraps modulo 2 to the 64th, as
    // unsigned arithmetic does. The prefix makes the result differ from a plain hash of the
    // engine's id.
    uint64_t h = 14695981039346656037ull;
    for (char c : "plugin:" + engineId) {
        // Without the cast a byte of 0x80 or above could be sign-extended where char is signed:
        // 0xC3 would then flip the upper 56 bits as well, and the id would depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero. The padding keeps the length fixed: a hash of 0xab
    // prints as fourteen zeros followed by ab.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace

// One callable form of a method. proxyIface matters only where the signature has a "P", and self
// is the class reference or object the call was made on.
struct PluginStandin::Method {
    std::string signature;
    std::string proxyIface;
    bool isStatic;
    std::function<JavaValue(const JavaRef& self, const JavaArgs& args)> run;
};

// The fallback passed for a setting is the value p was built with, so an absent key leaves that
// field at its default.
PluginSettings PluginSettings::FromSettings(const engine::Settings& s) {
    PluginSettings p;
    p.adMode = static_cast<int>(s.GetInt("plugin.ad_mode", p.adMode));
    p.clientTrust = s.GetBool("plugin.client_trust", p.clientTrust);
    p.installedPackages = s.GetStringArray("plugin.installed_packages");
    p.apiLevel = static_cast<int>(s.GetInt("plugin.api_level", p.apiLevel));
    p.dialogAnswer = s.GetString("plugin.dialog_answer", p.dialogAnswer);
    // The keys come without their section and are joined to it again for the read: "admob_inter"
    // is read from "plugin.placements.admob_inter", and the short form is what the ad manager
    // looks up.
    for (const std::string& key : s.Keys("plugin.placements"))
        p.placements[key] = s.GetString("plugin.placements." + key);
    return p;
}

// Stops at the first setting out of range and writes error only then. An api_level of 120 gives
// "Setting plugin.api_level must be 1 to 99, not 120". Ad mode 4 passes, since the ad manager
// takes a mode beyond 3 as a fresh draw for each load.
bool PluginSettings::Check(const engine::Settings& s, std::string& error) {
    struct Range {
        const char* key;
        int64_t lo, hi;
        const char* accepts;
    };
    for (const Range& r :
         {Range{"plugin.ad_mode", 0, 4, "0 to 4"}, Range{"plugin.api_level", 1, 99, "1 to 99"}}) {
        // An absent setting passes, because FromSettings falls back to the default for it.
        if (!s.Has(r.key)) continue;
        const int64_t v = s.GetInt(r.key, r.lo);
        if (v < r.lo || v > r.hi) {
            error = std::string("Setting ") + r.key + " must be " + r.accepts + ", not " +
                    std::to_string(v);
            return false;
        }
    }
    if (s.Has("plugin.dialog_answer")) {
        const std::string answer = s.GetString("plugin.dialog_answer");
        if (answer != "positive" && answer != "negative" && answer != "none") {
            error =
                "Setting plugin.dialog_answer must be \"positive\", \"negative\" or \"none\", "
                "not \"" +
                answer + "\"";
            return false;
        }
    }
    return true;
}

PluginStandin::PluginStandin(PluginSettings settings, const std::string& eventsPath,
                             const std::string& deviceId)
    : _settings(std::move(settings)),
      _deviceId(PluginIdFrom(deviceId)),
      _events(std::make_unique<PluginEventLog>(eventsPath)),
      _activity(std::make_shared<StandinObject>(kActivityClass, false)) {
    // The registered functions capture this and read the settings when they are called, so the
    // table is good only as long as this object stays alive and in place.
    RegisterMethods();
}

PluginStandin::~PluginStandin() = default;

std::shared_ptr<PluginStandin> PluginStandin::Install() {
    auto standin = std::make_shared<PluginStandin>(
        PluginSettings::FromSettings(engine::Settings::Current()),
        engine::Platform::PersistentDataPath() + "/" + kEventsFile, engine::Platform::DeviceId());
    engine::JavaBridge::Install(standin);
    std::weak_ptr<PluginStandin> weak = standin;
    engine::Platform::SetUrlRecorder([weak](const std::string& url) {
        if (auto s = weak.lock()) s->RecordOpenURL(url);
    });
    return standin;
}

void PluginStandin::RecordOpenURL(const std::string& url) {
    // This call does not come through the bridge, so it is given a class and method name here to
    // produce the same kind of line as the logger's calls.
    LogCall("UnityEngine.Application", "OpenURL", {engine::JavaValue(url)});
}

// Recorded calls are only queued for a worker thread, so the file must be flushed before anyone
// reads it.
void PluginStandin::Flush() {
    _events->Flush();
}
const std::string& PluginStandin::EventsPath() const {
    return _events->Path();
}

void PluginStandin::RegisterMethods() {
    // Files a function under "class#name". Several entries may share a key; Dispatch then tells
    // them apart by signature and by static or instance.
    auto add = [this](const std::string& cls, const std::string& name, bool isStatic,
                      std::string signature, auto run, std::string proxyIface = {}) {
        auto m = std::make_shared<Method>();
        m->signature = std::move(signature);
        m->proxyIface = std::move(proxyIface);
        m->isStatic = isStatic;
        m->run = std::move(run);
        _methods.emplace(cls + "#" + name, std::move(m));
    };
    // The logger records and answers nothing.
    auto logged = [this](const char* name) {
        // name is held as a bare pointer, which works because the calls below pass string
        // literals. A pointer into a temporary string would dangle by the time the method runs.
        return [this, name](const JavaRef&, const JavaArgs& args) {
            LogCall(kMetricLogger, name, args);
            return JavaValue{};
        };
    };
    add(kMetricLogger, "logSessionEvent", true, "OSSS", logged("logSessionEvent"));
    add(kMetricLogger, "logGameRetention", true, "O", logged("logGameRetention"));
    add(kMetricLogger, "logAdEvent", true, "OA", logged("logAdEvent"));
    // "OIS" means an object, an int and a string or null. A boolean in the int's place, or a
    // fourth argument, ends in NoSuchMethodError and leaves nothing in the log.
    add(kMetricLogger, "logLevelEvent", true, "OIS", logged("logLevelEvent"));
    add(kMetricLogger, "logGameEvent", true, "OS", logged("logGameEvent"));
    add(kMetricLogger, "logCrossPromoEvent", true, "OSSSI", logged("logCrossPromoEvent"));
    add(kMetricLogger, "logUnityCrash", true, "OSSS", logged("logUnityCrash"));
    add(kMetricLogger, "logFacebookEvent", true, "S", logged("logFacebookEvent"));
    add(kMetricLogger, "logFps", true, "OI", logged("logFps"));

    // The system's tables are read again on each call, so the answer follows the connection as it
    // comes and goes.
    add(kMetricPlatform, "hasInternet", true, "O",
        [](const JavaRef&, const JavaArgs&) { return JavaValue(HasNetworkRoute()); });
    add(kMetricPlatform, "getDeviceId", true, "O",
        [this](const JavaRef&, const JavaArgs&) { return JavaValue(_deviceId); });
    add(kMetricPlatform, "isPackageInstalled", true, "OS",
        [this](const JavaRef&, const JavaArgs& a) {
            const auto& pk = _settings.installedPackages;
            return JavaValue(std::find(pk.begin(), pk.end(), Str(a[1])) != pk.end());
        });

    add(kMetricPreference, "getPlacementByKey", true, "OS",
        [this](const JavaRef&, const JavaArgs& a) {
            auto it = _settings.placements.find(Str(a[1]));
            // An unknown key answers null and not an empty string, so the caller can tell a
            // missing placement from a blank one.
            return it == _settings.placements.end() ? JavaValue{} : JavaValue(it->second);
        });
    add(kMetricPreference, "getAdMode", true, "O", [this](const JavaRef&, const JavaArgs&) {
        return JavaValue(static_cast<int32_t>(_settings.adMode));
    });
    add(kMetricPreference, "isClientTrust", true, "O",
        [this](const JavaRef&, const JavaArgs&) { return JavaValue(_settings.clientTrust); });

    add(
        kAdsPlatform, "showDialogPopup", true, "OPS",
        [this](const JavaRef&, const JavaArgs& a) {
            // With "none" neither branch runs and the listener hears nothing, as with a dialog
            // nobody taps.
            const std::string& answer = _settings.dialogAnswer;
            const JavaRef* listener = a[1].As<JavaRef>();  // "P": a proxy, checked by the call
            if (!listener) return JavaValue{};
            if (answer == "positive")
                Answer(*listener, "OnPositiveBtnClick");
            else if (answer == "negative")
                Answer(*listener, "OnNegativeBtnClick");
            return JavaValue{};
        },
        kDialogListener);

    // The activity's ad side: the plug-in's own manager loads and mediates, and reports to the
    // proxy the game hands over.
    add(
        kActivityClass, "setUnityAdCallback", false, "P",
        [this](const JavaRef&, const JavaArgs& a) {
            const JavaRef* proxy = a[0].As<JavaRef>();  // "P": checked by the call
            if (!proxy) return JavaValue{};
            // The proxy is stored before Start, so the first report already finds it. A later call
            // swaps the proxy, while Start then changes nothing.
            _adCallback = *proxy;
            if (PluginAdManager* m = AdManager()) m->Start();
            return JavaValue{};
        },
        kAdCallback);
    add(kActivityClass, "isAdReady", false, "S", [this](const JavaRef&, const JavaArgs& a) {
        PluginAdManager* m = AdManager();
        // Without a manager, either because no engine runs or because its object has gone, no ad
        // is ready.
        return JavaValue(m && m->IsReady(Str(a[0])));
    });
    add(kActivityClass, "showRewarded", false, "Z", [this](const JavaRef&, const JavaArgs& a) {
        const bool* useInterstitial = a[0].As<bool>();  // "Z": checked by the call
        if (PluginAdManager* m = AdManager(); m && useInterstitial)
            m->ShowRewarded(*useInterstitial);
        return JavaValue{};
    });
    add(kActivityClass, "showBanner", false, "", [this](const JavaRef&, const JavaArgs&) {
        if (PluginAdManager* m = AdManager()) m->ShowBanner();
        return JavaValue{};
    });
    add(kActivityClass, "showInter", false, "", [this](const JavaRef&, const JavaArgs&) {
        if (PluginAdManager* m = AdManager()) m->ShowInterstitial();
        return JavaValue{};
    });
    add(kActivityClass, "hideBanner", false, "", [this](const JavaRef&, const JavaArgs&) {
        if (PluginAdManager* m = AdManager()) m->HideBanner();
        return JavaValue{};
    });
    add(kActivityClass, "close", true, "O", [](const JavaRef&, const JavaArgs&) {
        // The quit is posted so that this call can return to the game first. The engine is looked
        // up again when the posted function runs, since it may have gone by then.
        if (engine::Engine* e = engine::Engine::TryGet())
            e->Post([] {
                if (engine::Engine* now = engine::Engine::TryGet()) now->Quit();
            });
        return JavaValue{};
    });

    add(kToast, "makeText", true, "OSI", [](const JavaRef&, const JavaArgs& a) {
        // The result is an instance, not a class reference, so Call lets show through on it. The
        // int argument has to be there for the match but has no effect.
        return JavaValue(JavaRef(std::make_shared<StandinObject>(kToast, false, Str(a[1]))));
    });
    add(kToast, "show", false, "", [](const JavaRef& self, const JavaArgs&) {
        // self may be another kind of JavaObject that merely bears the toast's class name; the
        // cast then gives null and the message is logged empty.
        auto* toast = dynamic_cast<const StandinObject*>(self.get());
        engine::Log::Info("Toast: " + (toast ? toast->Text() : std::string()));
        return JavaValue{};
    });
}

void PluginStandin::LogCall(const std::string& className, const std::string& method,
                            const JavaArgs& args) {
    nlohmann::json line;
    line["class"] = className;
    line["method"] = method;
    line["args"] = nlohmann::json::array();
    for (const JavaValue& a : args) line["args"].push_back(ToJson(a));
    // An indent of -1 keeps the object on one line, as the log needs. Text that is not valid UTF-8
    // gets replacement characters; by default dump would throw on it. Keys come out in
    // alphabetical order, so logFps with an object and 60 gives "args" first, holding the object's
    // class and 60, then "class" and "method".
    _events->Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void PluginStandin::Answer(const JavaRef& proxy, const std::string& method) {
    auto target = std::dynamic_pointer_cast<StandinProxy>(proxy);
    if (!target) {
        engine::Log::Error("Dialog listener is not a proxy of this bridge; nobody gets " + method);
        return;
    }
    // The copy of target keeps the proxy alive until the engine runs this. Exceptions are caught
    // inside because by then the call is outside Dispatch and its handler.
    auto call = [target, method] {
        try {
            target->Invoke(method, {});
        } catch (const std::exception& e) {
            engine::Log::Error("Dialog listener failed in " + method + ": " + e.what());
        }
    };
    // A real dialog answers when the player taps, never inside the call that opened it.
    if (engine::Engine* e = engine::Engine::TryGet())
        e->Post(call);
    else
        call();
}

PluginAdManager* PluginStandin::AdManager() {
    if (_adManager) return _adManager.get();
    if (_adManagerMade) return nullptr;
    PluginAdManager* m = PluginAdManager::Create(_settings.adMode, _settings.placements);
    // No engine is running yet. _adManagerMade stays false, so a later call can try again.
    if (!m) return nullptr;
    _adManager.reset(m);
    _adManagerMade = true;  // one per plug-in: once its object has gone, no more ads
    std::weak_ptr<int> alive = _alive;
    m->SetReporter([this, alive](const std::string& method, const std::string& adType) {
        if (alive.expired()) return;
        // The proxy is read at the time of the report, so one set later takes over from the next
        // report on. The cast gives null when no proxy has been set, and the report is dropped.
        auto proxy = std::dynamic_pointer_cast<StandinProxy>(_adCallback);
        if (!proxy) return;
        JavaArgs args;
        // onReward is invoked with no arguments at all, while the other reports carry one string:
        // onLoaded comes with "admob_inter", for example.
        if (method != "onReward") args.emplace_back(adType);
        try {
            proxy->Invoke(method, args);
        } catch (const std::exception& e) {
            engine::Log::Error("Ad callback failed in " + method + ": " + e.what());
        }
    });
    return m;
}

JavaResult PluginStandin::CurrentActivity() {
    // The same object is handed out each time, so two references to the activity point to one
    // thing.
    return {JavaValue(_activity), {}};
}

namespace {
// Separates two errors: an unknown name is a ClassNotFoundException, while a known class that
// cannot do what was asked gives NoSuchMethodError.
bool KnownClass(const std::string& c) {
    for (const char* k :
         {kMetricLogger, kMetricPlatform, kMetricPreference, kAdsPlatform, kDialogListener,
          kAdCallback, kBuildVersion, kToast, PluginStandin::kActivityClass})
        if (c == k) return true;
    return false;
}
}  // namespace

JavaResult PluginStandin::FindClass(const std::string& className) {
    if (!KnownClass(className))
        return JavaResult::Fail("java.lang.ClassNotFoundException: " + className);
    // Each lookup makes a new object. That does no harm inside this bridge, since a class
    // reference is used by its name and not by its address.
    return {JavaValue(JavaRef(std::make_shared<StandinObject>(className, true))), {}};
}

JavaResult PluginStandin::NewObject(const std::string& className, const JavaArgs& args) {
    static const char* const kConstructible[] = {kMetricLogger, kMetricPlatform, kMetricPreference,
                                                 kAdsPlatform};
    bool constructible = std::any_of(std::begin(kConstructible), std::end(kConstructible),
                                     [&](const char* c) { return className == c; });
    // For example, constructing a Toast fails with NoSuchMethodError, because the class is known
    // but its objects come from makeText. A misspelt class name fails with ClassNotFoundException.
    if (!constructible) {
        if (!KnownClass(className))
            return JavaResult::Fail("java.lang.ClassNotFoundException: " + className);
        return JavaResult::Fail("java.lang.NoSuchMethodError: " + className + ".<init>(" +
                                TypeList(args) + ")");
    }
    // The classes that can be constructed have just a constructor without arguments.
    if (!args.empty())
        return JavaResult::Fail("java.lang.NoSuchMethodError: " + className + ".<init>(" +
                                TypeList(args) + ")");
    return {JavaValue(JavaRef(std::make_shared<StandinObject>(className, false))), {}};
}

JavaResult PluginStandin::CallStatic(const JavaRef& target, const std::string& method,
                                     const JavaArgs& args) {
    if (!target)
        return JavaResult::Fail("java.lang.NullPointerException: static call of " + method +
                                " on a null reference");
    // An instance is accepted as well as a class reference, as in Java, because only its class
    // name is used to find the method.
    return Dispatch(target->ClassName(), method, true, target, args);
}

JavaResult PluginStandin::Call(const JavaRef& object, const std::string& method,
                               const JavaArgs& args) {
    if (!object)
        return JavaResult::Fail("java.lang.NullPointerException: call of " + method +
                                " on a null reference");
    // A class reference has the right name but no object behind it, so it is stopped here before
    // the lookup.
    if (auto* o = dynamic_cast<const StandinObject*>(object.get()); o && o->IsClass())
        return JavaResult::Fail("java.lang.NoSuchMethodError: " + object->ClassName() + "." +
                                method + " needs an instance");
    return Dispatch(object->ClassName(), method, false, object, args);
}

// The first entry that fits wins. Static and instance calls do not mix: calling hideBanner
// statically finds the name, skips the entry because isStatic differs, and ends in the
// NoSuchMethodError below with "static" in its text.
JavaResult PluginStandin::Dispatch(const std::string& className, const std::string& method,
                                   bool isStatic, const JavaRef& self, const JavaArgs& args) {
    auto [first, last] = _methods.equal_range(className + "#" + method);
    for (auto it = first; it != last; ++it) {
        const Method& m = *it->second;
        if (m.isStatic != isStatic || !Matches(m.signature, m.proxyIface, args)) continue;
        try {
            return {m.run(self, args), {}};
        } catch (const std::exception& e) {
            // An exception thrown by a method is turned into a failed result here, so the bridge's
            // caller sees a Java-style error instead of a C++ exception.
            return JavaResult::Fail(std::string("java.lang.RuntimeException: ") + e.what());
        }
    }
    return JavaResult::Fail(
        "java.lang.NoSuchMethodError: " + std::string(isStatic ? "static " : "") + className + "." +
        method + "(" + TypeList(args) + ")");
}

JavaResult PluginStandin::GetStatic(const JavaRef& classRef, const std::string& field) {
    if (!classRef)
        return JavaResult::Fail("java.lang.NullPointerException: field " + field +
                                " of a null reference");
    if (classRef->ClassName() == kBuildVersion && field == "SDK_INT")
        return {JavaValue(static_cast<int32_t>(_settings.apiLevel)), {}};
    return JavaResult::Fail("java.lang.NoSuchFieldError: " + classRef->ClassName() + "." + field);
}

JavaResult PluginStandin::NewProxy(const std::string& interfaceName,
                                   engine::JavaProxyHandler handler) {
    // Just the two listener interfaces can be implemented. The name given here becomes the proxy's
    // class name, which Matches later compares when the proxy is passed as an argument.
    if (interfaceName != kDialogListener && interfaceName != kAdCallback)
        return JavaResult::Fail("java.lang.ClassNotFoundException: " + interfaceName);
    return {JavaValue(JavaRef(std::make_shared<StandinProxy>(interfaceName, std::move(handler)))),
            {}};
}

}  // namespace standins
