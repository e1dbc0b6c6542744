/*
 * Runs a single stage under a bot and turns many such results into averages and an SVG chart.
 * PlayStage points the process-wide platform, resources, store and audio at their folders, steps
 * an engine frame by frame and fills an Attempt from the game's state and the bot's counters.
 * Encode and Decode carry an Attempt as one line of text. Summarise groups attempts by stage and
 * style, and ChartSvg draws those groups. The store has to be open with the stage written before
 * the scene loads, and it is closed after the engine is gone.
 */
#include "tools/levelplay/LevelPlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"

namespace levelplay {

// Ends in one of three ways: won, lost, or neither flag set when the time limit runs out. A win or
// a loss does not stop the loop at once, because span and the coins also cover what follows it.
Attempt PlayStage(const std::string& levelFile, int stage, AutoStyle style, uint64_t seed,
                  const std::string& scratch, const Limits& limits) {
    Attempt out;
    out.stage = stage;
    out.style = style;
    out.seed = seed;
    namespace fs = std::filesystem;
    // With an error_code, remove_all and create_directories report a filesystem error through ec
    // instead of throwing.
    std::error_code ec;
    // Stage, style and seed are all in the folder name, so attempts that differ in one of them
    // share no saved state. Leftovers of the same three are cleared first.
    const fs::path data = fs::path(scratch) / ("play-" + std::to_string(stage) + "-" +
                                               AutoStyleName(style) + "-" + std::to_string(seed));
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    // The file under test is the cached level list, which the game applies at start.
    std::ofstream(data / "levels.json", std::ios::binary) << levelFile;

    engine::PlatformConfig pc;
    pc.dataDir = data.string();
    engine::Platform::Configure(pc);
    engine::Resources::SetRoot(engine::Platform::ShippedDataPath());
    engine::Prefs::Open(pc.dataDir);
    // The saved stage is where a start begins, the first stage of a displayed level or not.
    engine::Prefs::SetInt("Level", stage);
    engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
    {
        // The enclosing block ends the engine's life before the store is closed and the data
        // folder removed.
        engine::EngineConfig config;
        config.virtualClock = true;
        config.seed = seed;
        engine::Engine eng(config);
        engine::CreateVideo(engine::VideoMode::Headless);
        RegisterGameScene();
        engine::SceneService::LoadScene("Game");
        // A player comes to a stage at any point of its trains' laps: the bot sits down a
        // seeded while after the stage stands (the trains run meanwhile, the menu is up).
        std::mt19937_64 moment(seed ^ 0x5EEDull);
        // Drawn from a generator of its own, so the same seed gives the same arrival. The default
        // limits give a moment from 0 up to 15 seconds; arrival must not be negative, as the
        // distribution needs ordered bounds.
        const double arrive = std::uniform_real_distribution<double>(0, limits.arrival)(moment);
        while (engine::Time::timeAsDouble() < arrive) eng.Step();
        AutoPlayer& bot = AutoPlayer::Install(eng, seed, style);

        // Here -1 means "has not happened yet"; the tests below rely on real times being zero or
        // more.
        double started = -1, ended = -1, lostAt = -1, retryWonAt = -1;
        bool arrived = false;    // the stages of the level before this one count as played
        bool menuSince = false;  // the menu has been up since the loss
        bool back = false;       // after the loss, this stage is in play again
        // Declared after the locals its callback captures by reference, so it is destroyed before
        // they are.
        engine::Subscription won;
        const double limit = limits.seconds;
        while (true) {
            eng.Step();
            const double now = engine::Time::timeAsDouble();
            GameManager* game = GameManager::Instance();
            if (!game || !game->GetCurrentPlatform()) {
                // Without a game or platform there is no first press to count from, so the whole
                // clock reading is held against the limit, arrival wait included.
                if (now > limit) break;
                continue;
            }
            if (!arrived) {
                // As in a run that got here: the earlier stages of the level have been played
                // in it, so a replay of them carries no train coins.
                arrived = true;
                // Integer division finds the first stage of the level: stage 7 gives 6, so only 6
                // is marked, while stage 6 marks nothing.
                if (LevelSettings* settings = LevelSettings::Instance())
                    for (int earlier = stage / 3 * 3; earlier < stage; ++earlier)
                        settings->levelsVisited.insert(earlier);
            }
            // Subscribing needs a live game, so it waits until here; active() keeps later frames
            // from adding a second callback.
            if (!won.active()) {
                won = game->onStageWon.Subscribe([&] {
                    const double at = engine::Time::timeAsDouble();
                    // The first win decides the attempt only if no loss came before it. After a
                    // loss, wins on the way through the replayed level are ignored until back is
                    // set, and then only the first is kept.
                    if (!out.won && !out.lost) {
                        out.won = true;
                        ended = at;
                    } else if (back && retryWonAt < 0) {
                        retryWonAt = at;
                    }
                });
            }
            if (started < 0 && game->isTapDown) started = now;
            const bool menu =
                game->mainMenuPanel && game->mainMenuPanel->gameObject()->activeSelf();
            const bool lose = game->losePanel && game->losePanel->gameObject()->activeSelf();
            // Looked at after the step, so a win raised during that same step takes precedence
            // over a loss.
            if (!out.won && !out.lost && bot.stats().attemptsLost > 0) {
                out.lost = true;
                // Taken at the moment of the loss, so that wrecks during the replay are not added
                // to this attempt.
                out.carsLost = bot.stats().crashes;
                ended = lostAt = now;
            }
            if (out.lost) {
                // What a loss costs: the level replayed from its first stage and this stage
                // played once more, won (until the next one stands) or lost.
                menuSince |= menu;
                // Once set, back stays set. The menu must have been seen and left again first;
                // otherwise frames soon after the loss, with activeLevel still at this stage,
                // could pass for the return.
                if (!back)
                    back = menuSince && !menu && !lose && game->activeLevel == stage &&
                           !game->gamePaused && !game->isCameraMoving;
                const bool retryLost = back && bot.stats().attemptsLost > 1;
                // A won retry is over when the next stage stands, or 8 seconds after the win if
                // that never shows.
                const bool retryDone =
                    retryWonAt >= 0 &&
                    ((game->activeLevel != stage && !game->isCameraMoving) || now - retryWonAt > 8);
                // The limit starts afresh at the loss: with 300 seconds, a loss at 290 may run on
                // to 590. Running out here still records the span, with back telling whether the
                // stage was reached.
                if (retryLost || retryDone || now - lostAt > limit) {
                    out.back = back;
                    out.span = now - started;
                    break;
                }
                continue;
            }
            // After a win, until the camera stands at the next stage: the last coins land.
            if (out.won &&
                ((game->activeLevel != stage && !game->isCameraMoving) || now - ended > 8)) {
                out.span = now - started;
                break;
            }
            // After the first press the limit counts from that press, so one at 20 seconds with a
            // limit of 300 allows play until 320. A won attempt is exempt, being bounded by the 8
            // seconds above.
            if (!out.won && (started < 0 ? now : now - started) > limit) break;
        }
        if (!out.lost) out.carsLost = bot.stats().crashes;
        // Read after the loop, so the coins cover the same stretch as span, replay included, and
        // while the engine that the bot was installed in still exists.
        out.coinsEarned = bot.stats().coinsEarned;
        out.trainCoins = bot.stats().trainCoins;
        if (started >= 0 && ended >= started) out.seconds = ended - started;
        // With no press seen, the subtraction above used started = -1, so that span has no meaning
        // and is reset.
        if (started < 0) out.span = 0;
    }
    engine::Prefs::Close();
    fs::remove_all(data, ec);
    return out;
}

// Adds everything up first and divides afterwards. The map key orders the result by stage, then by
// the style's enum value; no attempts give an empty result.
std::vector<Summary> Summarise(const std::vector<Attempt>& attempts) {
    std::map<std::pair<int, int>, Summary> by;
    // Coins and minutes of the won and of the lost attempts, by stage and style.
    std::map<std::pair<int, int>, std::array<double, 4>> pay;
    for (const Attempt& a : attempts) {
        std::array<double, 4>& p = pay[{a.stage, static_cast<int>(a.style)}];
        // Attempts that ran out of time go into neither pair, yet they still count in runs and so
        // lower the win rate.
        if (a.won) {
            p[0] += static_cast<double>(a.coinsEarned);
            p[1] += a.span / 60;
        } else if (a.lost) {
            p[2] += static_cast<double>(a.coinsEarned);
            p[3] += a.span / 60;
        }
        Summary& s = by[{a.stage, static_cast<int>(a.style)}];
        s.stage = a.stage;
        s.style = a.style;
        ++s.runs;
        s.won += a.won;
        s.lost += a.lost;
        s.carsLost += a.carsLost;
        s.trainCoins += static_cast<double>(a.trainCoins);
        if (a.won) {
            s.secondsToWin += a.seconds;
            s.coinsEarned += static_cast<double>(a.coinsEarned);
        }
    }
    std::vector<Summary> out;
    for (auto& [key, s] : by) {
        const std::array<double, 4>& p = pay[key];
        // Total coins over total minutes, not a mean of rates: wins of 30 coins in 1 minute and 10
        // coins in 3 minutes give 40 / 4 = 10. No minutes give 0.
        s.coinsPerMinuteWon = p[1] > 0 ? p[0] / p[1] : 0;
        s.coinsPerMinuteLost = p[3] > 0 ? p[2] / p[3] : 0;
        // An entry exists only because an attempt created it, so runs is at least 1; won may be 0
        // and is checked below.
        s.carsLost /= s.runs;
        s.trainCoins /= s.runs;
        if (s.won) {
            s.secondsToWin /= s.won;
            s.coinsEarned /= s.won;
        }
        out.push_back(s);
    }
    return out;
}

// Takes the attempts by value since it overwrites their stages; one shared stage leaves style
// alone to separate the groups.
std::vector<Summary> SummariseStyles(std::vector<Attempt> attempts) {
    for (Attempt& a : attempts) a.stage = -1;
    return Summarise(attempts);
}

// Field order must match Decode, and a style name must contain no spaces. Doubles use the stream's
// default six significant digits, so 1234.567 is written as 1234.57.
std::string Encode(const Attempt& a) {
    std::ostringstream s;
    s << a.stage << ' ' << AutoStyleName(a.style) << ' ' << a.seed << ' ' << a.won << ' ' << a.lost
      << ' ' << a.carsLost << ' ' << a.seconds << ' ' << a.coinsEarned << ' ' << a.span << ' '
      << a.trainCoins << ' ' << a.back;
    return s.str();
}

// Returns false for a short or malformed line or an unknown style; the numbers in a may already be
// overwritten by then. Text after the last field is ignored.
bool Decode(const std::string& line, Attempt& a) {
    std::istringstream s(line);
    std::string style;
    int won = 0, lost = 0, back = 0;
    if (!(s >> a.stage >> style >> a.seed >> won >> lost >> a.carsLost >> a.seconds >>
          a.coinsEarned >> a.span >> a.trainCoins >> back))
        return false;
    const auto parsed = ParseAutoStyle(style);
    if (!parsed) return false;
    a.style = *parsed;
    a.won = won != 0;
    a.lost = lost != 0;
    a.back = back != 0;
    return true;
}

namespace {

const char* StyleColour(AutoStyle style) {
    switch (style) {
        case AutoStyle::Eager:
            return "#e76f51";
        case AutoStyle::FirstTime:
            return "#457b9d";
        case AutoStyle::Impatient:
            return "#e9c46a";
        case AutoStyle::Careful:
            break;
    }
    return "#2a9d8f";
}

// Works character by character on the input, so the ampersands it writes are not escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Expects per-stage summaries with stages from 0 to stages - 1; the -1 of SummariseStyles would
// fall left of the first column.
std::string ChartSvg(const std::vector<Summary>& summaries, int stages, const std::string& title) {
    // Two panels over one stage axis: the win rate of each style, and the cars each loses.
    const double left = 56, right = 20, top = 40, panel = 170, gap = 46, width = 960;
    const double plotW = width - left - right, height = top + 2 * panel + gap + 40;
    // At least one column, since x divides by count.
    const int count = std::max(stages, 1);
    double mostLost = 1;
    for (const Summary& s : summaries) mostLost = std::max(mostLost, s.carsLost);
    // Rounds the scale up to a multiple of 5: 7.2 becomes 10, and the starting 1 becomes 5, so
    // yLost never divides by zero.
    mostLost = std::ceil(mostLost / 5) * 5;
    auto x = [&](int stage) { return left + plotW * (stage + 0.5) / count; };
    // SVG y grows downwards, hence 1 - rate: a rate of 1 lies at 40 and a rate of 0 at 210.
    auto yRate = [&](double rate) { return top + panel * (1 - rate); };
    const double lostTop = top + panel + gap;
    auto yLost = [&](double lost) { return lostTop + panel * (1 - lost / mostLost); };

    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << left << "\" y=\"22\" font-size=\"15\">" << Escaped(title) << "</text>\n";
    // Grids and axes.
    for (int i = 0; i <= 4; ++i) {
        const double r = i / 4.0;
        svg << "<line x1=\"" << left << "\" x2=\"" << width - right << "\" y1=\"" << yRate(r)
            << "\" y2=\"" << yRate(r) << "\" stroke=\"#dddddd\"/>\n"
            << "<text x=\"" << left - 6 << "\" y=\"" << yRate(r) + 4 << "\" text-anchor=\"end\">"
            << i * 25 << "%</text>\n";
        const double l = mostLost * i / 4;
        svg << "<line x1=\"" << left << "\" x2=\"" << width - right << "\" y1=\"" << yLost(l)
            << "\" y2=\"" << yLost(l) << "\" stroke=\"#dddddd\"/>\n"
            << "<text x=\"" << left - 6 << "\" y=\"" << yLost(l) + 4 << "\" text-anchor=\"end\">"
            << l << "</text>\n";
    }
    svg << "<text x=\"" << left << "\" y=\"" << top - 6 << "\">stages won</text>\n"
        << "<text x=\"" << left << "\" y=\"" << lostTop - 6
        << "\">cars lost in an attempt (mean)</text>\n";
    // A tick per displayed level, under its first stage.
    for (int stage = 0; stage < count; stage += 3) {
        const int level = stage / 3 + 1;
        // Beyond 60 stages only levels 1, 6, 11 and so on are marked, to keep the labels apart.
        if (count > 60 && level % 5 != 1) continue;
        svg << "<line x1=\"" << x(stage) << "\" x2=\"" << x(stage) << "\" y1=\"" << top
            << "\" y2=\"" << lostTop + panel << "\" stroke=\"#f2f2f2\"/>\n"
            << "<text x=\"" << x(stage) << "\" y=\"" << lostTop + panel + 16
            << "\" text-anchor=\"middle\">L" << level << "</text>\n";
    }
    // One line a style in each panel.
    std::map<int, std::vector<const Summary*>> byStyle;
    for (const Summary& s : summaries) byStyle[static_cast<int>(s.style)].push_back(&s);
    // Reserves 110 units a style from the right margin: three styles start at 960 - 20 - 330 =
    // 610.
    double legend = width - right - 110.0 * static_cast<double>(byStyle.size());
    for (auto& [styleKey, rows] : byStyle) {
        // A polyline joins its points in the order given, so the rows must run by stage; a stage
        // without a summary is bridged by a straight line.
        std::sort(rows.begin(), rows.end(),
                  [](const Summary* a, const Summary* b) { return a->stage < b->stage; });
        const AutoStyle style = rows.front()->style;
        const char* colour = StyleColour(style);
        std::ostringstream rate, lost;
        rate.setf(std::ios::fixed);
        rate.precision(1);
        lost.setf(std::ios::fixed);
        lost.precision(1);
        for (const Summary* s : rows) {
            rate << x(s->stage) << ',' << yRate(s->WinRate()) << ' ';
            lost << x(s->stage) << ',' << yLost(s->carsLost) << ' ';
        }
        svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\" points=\""
            << rate.str() << "\"/>\n"
            << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\" points=\""
            << lost.str() << "\"/>\n";
        svg << "<rect x=\"" << legend << "\" y=\"12\" width=\"12\" height=\"12\" fill=\"" << colour
            << "\"/><text x=\"" << legend + 16 << "\" y=\"22\">" << AutoStyleName(style)
            << "</text>\n";
        legend += 110;
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace levelplay
