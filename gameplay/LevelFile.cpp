/*
 * Reads and writes the JSON text that holds the levels and the coin settings. Reading goes through
 * a hand-written recursive parser that checks grammar, types and ranges in one pass and collects
 * the values in a staging copy, which is handed over only when the whole text has passed. Apply
 * does both steps at once on the target, while Parse keeps the result in a separate object that
 * Commit installs later. Settings missing from the text keep the values they started from, and the
 * level list is replaced only when the text has one. Write produces the same keys through
 * nlohmann::json.
 */
#include "gameplay/LevelFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Everything of the file but the list of levels.
void CopyScalars(const LevelFileData& from, LevelFileData& to) {
    // Each scalar of the file needs a line here: staging, Parse and both Commit functions go
    // through this function, so a field left out would be read from the text and then lost.
    to.Leve_1_10_Coin_Park_Count = from.Leve_1_10_Coin_Park_Count;
    to.Leve_11_20_Coin_Park_Count = from.Leve_11_20_Coin_Park_Count;
    to.Leve_21_30_Coin_Park_Count = from.Leve_21_30_Coin_Park_Count;
    to.Parking_Coin_Value = from.Parking_Coin_Value;
    to.Train_Coin_Value = from.Train_Coin_Value;
}

// Runs before any parsing, so an oversized text costs no more than a length comparison. A text of
// exactly kMaxBytes still passes.
bool TooLong(std::string_view text, std::string& error) {
    if (text.size() <= LevelFile::kMaxBytes) return false;
    error = "the text is " + std::to_string(text.size()) + " bytes, more than " +
            std::to_string(LevelFile::kMaxBytes);
    return true;
}

// Reads one level file text. Every reader returns false with error filled at the first fault;
// nothing is written to the caller's data until the whole text has been read and checked.
class Reader {
public:
    // Keeps pointers into the text rather than a copy, so the text must outlive the reader. A
    // reader serves one text, because position, depth and path are not reset.
    explicit Reader(std::string_view text)
        : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

    // Root reads the one top-level object and stages its values; out itself is only read, as the
    // source of the starting scalars. Commit may follow only when this returned true.
    bool File(LevelFileData& out, std::string& error) {
        // A leading byte-order mark is tolerated, as editors on some systems write one.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        bool ok = Root(out);
        if (ok) {
            SkipSpace();
            // A complete object followed by anything but white space is refused, for example a
            // second object after the first.
            if (p_ != end_) ok = Syntax("unexpected text after the end of the file");
        }
        if (!ok) error = std::move(error_);
        return ok;
    }

private:
    // End and Invalid are not JSON types: they mark the end of the text and a byte that can start
    // no value.
    enum class Kind { Object, Array, String, Integer, Number, Boolean, Null, End, Invalid };

    static const char* KindName(Kind k) {
        switch (k) {
            case Kind::Object:
                return "an object";
            case Kind::Array:
                return "an array";
            case Kind::String:
                return "a string";
            case Kind::Integer:
                return "an integer";
            case Kind::Number:
                return "a number";
            case Kind::Boolean:
                return "a boolean";
            case Kind::Null:
                return "null";
            default:
                // Covers End and Invalid. The typed readers send those two to Skip for a syntax
                // error before they get as far as Mismatch.
                return "nothing";
        }
    }

    // Where the reader is, for messages: built into text only when something fails.
    struct Step {
        // Not owned, so the text must outlive the Scope that pushed it; callers pass string
        // literals.
        const char* key;  // null for an array index
        std::size_t index;
    };
    // Joins the steps from the outside in, with a dot before each key but the first and array
    // indexes counted from 0, as in levels[3].trains[0].trainSpeed.
    std::string Path() const {
        std::string out;
        for (const Step& s : path_) {
            if (s.key) {
                if (!out.empty()) out += '.';
                out += s.key;
            } else {
                out += '[' + std::to_string(s.index) + ']';
            }
        }
        return out;
    }
    // Keeps path_ in step with the nesting: one step is pushed on construction and popped on every
    // way out of the block. It must be bound to a named variable, since an unnamed temporary would
    // pop its step at the end of the same statement.
    struct Scope {
        Reader& r;
        Scope(Reader& reader, Step step) : r(reader) { r.path_.push_back(step); }
        ~Scope() { r.path_.pop_back(); }
    };
    Scope At(const char* key) { return Scope(*this, {key, 0}); }
    Scope At(std::size_t index) { return Scope(*this, {nullptr, index}); }

    // The offset counts from the start of the whole text, so a skipped byte-order mark is
    // included. It points at p_, which for a bad number is still the first byte of the token.
    bool Syntax(const std::string& what) {
        error_ = "syntax error at byte " + std::to_string(p_ - begin_) + ": " + what;
        return false;
    }
    // Only Peek is used to name the value found, so it is judged by its first bytes and not
    // consumed. At the top level the path is empty and the message speaks of the text itself.
    bool Mismatch(const char* wanted) {
        std::string path = Path();
        error_ = (path.empty() ? std::string("the text") : path) + " must be " + wanted + ", not " +
                 KindName(Peek());
        return false;
    }
    bool Refuse(std::string what) {
        error_ = std::move(what);
        return false;
    }

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    // The kind of the value that starts at the next non-space byte.
    Kind Peek() {
        SkipSpace();
        if (p_ == end_) return Kind::End;
        switch (*p_) {
            case '{':
                return Kind::Object;
            case '[':
                return Kind::Array;
            case '"':
                return Kind::String;
            case 't':
            case 'f':
                return Kind::Boolean;
            case 'n':
                return Kind::Null;
            default:
                break;
        }
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
            const char* q = p_;
            if (*q == '-') ++q;
            while (q != end_ && *q >= '0' && *q <= '9') ++q;
            // A fraction or an exponent makes the token a Number even when its value is whole, so
            // 1e3 and 2.0 are both refused where an integer is wanted.
            if (q != end_ && (*q == '.' || *q == 'e' || *q == 'E')) return Kind::Number;
            return Kind::Integer;
        }
        return Kind::Invalid;
    }

    // Objects and arrays both count. The limit bounds the recursion of Skip, which would otherwise
    // go as deep as the text does. A train object already sits at level 5: root, levels, record,
    // trains, train. Failing paths leave depth_ raised, which does no harm because a failure ends
    // the whole read.
    bool Enter() {
        if (++depth_ > LevelFile::kMaxDepth)
            return Refuse("the text nests deeper than " + std::to_string(LevelFile::kMaxDepth) +
                          " levels");
        return true;
    }

    // Object members: body(key) reads the value after each key and its colon.
    template <class Body>
    bool Members(Body&& body) {
        // The caller must have seen an object with Peek, which leaves p_ on the brace; the step
        // over it is not checked again.
        if (!Enter()) return false;
        ++p_;  // '{'
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return true;
        }
        // One buffer serves all keys of this object. Nested objects have their own, so the key
        // stays intact while the body reads its value.
        std::string key;
        for (;;) {
            SkipSpace();
            // Also catches a trailing comma: after the comma in {"a":1,} the loop comes back here
            // and finds a brace instead of a quote.
            if (p_ == end_ || *p_ != '"') return Syntax("expected a key");
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return Syntax("expected ':' after a key");
            ++p_;
            // The body must consume exactly one value. Keys come in any order, and a repeated key
            // reaches the body each time, so the last one wins.
            if (!body(key)) return false;
            SkipSpace();
            if (p_ == end_) return Syntax("unterminated object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                --depth_;
                return true;
            }
            return Syntax("expected ',' or '}'");
        }
    }

    // Array elements: body(index) reads each element.
    template <class Body>
    bool Elements(Body&& body) {
        // Like Members, it relies on Peek having left p_ on the bracket.
        if (!Enter()) return false;
        ++p_;  // '['
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return true;
        }
        for (std::size_t i = 0;; ++i) {
            // There is no separate test for a trailing comma: after it the body is called once
            // more and has to refuse the closing bracket, which can start no value.
            if (!body(i)) return false;
            SkipSpace();
            if (p_ == end_) return Syntax("unterminated array");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                --depth_;
                return true;
            }
            return Syntax("expected ',' or ']'");
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Reads four hex digits with the high one first, so 00e9 gives 0xE9, or 233. p_ moves on only
    // after all four are valid.
    bool Hex4(unsigned& out) {
        if (end_ - p_ < 4) return Syntax("incomplete \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = Hex(p_[i]);
            if (h < 0) return Syntax("bad \\u escape");
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }
    // Spreads the bits over one to four bytes, six to each continuation byte: 0x20AC becomes E2 82
    // AC. Surrogates must not come in here; String joins or refuses them first.
    static void AppendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Length of the well-formed UTF-8 sequence at p_, or 0.
    std::size_t Utf8Length() const {
        auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        std::ptrdiff_t left = end_ - p_;
        unsigned char c = b(0);
        // The bounds test comes first, so a sequence cut off by the end of the text is refused
        // without reading past it.
        auto cont = [&](std::ptrdiff_t i) { return i < left && (b(i) & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) return 0;
            if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
            if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogates
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) return 0;
            // After F0 a second byte below 90 would be an overlong form; after F4 one of 90 or
            // more would exceed 0x10FFFF.
            if (c == 0xF0 && b(1) < 0x90) return 0;
            if (c == 0xF4 && b(1) >= 0x90) return 0;
            return 4;
        }
        return 0;
    }

    // A string value, decoded into out.
    bool String(std::string& out) {
        out.clear();
        ++p_;  // '"'
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' &&
                   static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, p_);
            if (p_ == end_) return Syntax("unterminated string");
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return Syntax("control character in a string");
            if (c >= 0x80) {
                std::size_t n = Utf8Length();
                if (n == 0) return Syntax("invalid UTF-8 in a string");
                // The bytes are copied as they are, since Utf8Length has already found them well
                // formed.
                out.append(p_, n);
                p_ += n;
                continue;
            }
            ++p_;  // '\\'
            if (p_ == end_) return Syntax("unterminated string");
            char e = *p_++;
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    // Characters above 0xFFFF are written as two escapes, a high surrogate and a
                    // low one right after it. Either one alone is refused, because it has no valid
                    // UTF-8 form.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned lo = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return Syntax("unpaired surrogate in a \\u escape");
                        p_ += 2;
                        if (!Hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF)
                            return Syntax("unpaired surrogate in a \\u escape");
                        // Each half carries ten bits. For D83D and DE00 that is 0x10000 + 0xF400 +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Syntax("unpaired surrogate in a \\u escape");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Syntax("bad escape in a string");
            }
        }
    }

    // The extent of a number token at p_, checked against the JSON grammar.
    bool NumberToken(const char*& first, const char*& last) {
        first = p_;
        const char* q = p_;
        auto digit = [&](const char* x) { return x != end_ && *x >= '0' && *x <= '9'; };
        if (q != end_ && *q == '-') ++q;
        if (!digit(q)) return Syntax("bad number");
        // A leading zero must stand alone. In 012 the token ends after the 0, and the caller then
        // fails on the 1, where it expects a comma or a closing bracket.
        if (*q == '0') {
            ++q;
        } else {
            while (digit(q)) ++q;
        }
        if (q != end_ && *q == '.') {
            ++q;
            if (!digit(q)) return Syntax("bad number");
            while (digit(q)) ++q;
        }
        if (q != end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != end_ && (*q == '+' || *q == '-')) ++q;
            if (!digit(q)) return Syntax("bad number");
            while (digit(q)) ++q;
        }
        last = q;
        p_ = q;
        return true;
    }

    // Compares only the letters of the word. Anything stuck to them, as in truex, is left for the
    // caller, which expects a separator next.
    bool Literal(const char* word) {
        std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return Syntax("unknown literal");
        p_ += n;
        return true;
    }

    // Reads and drops any value (a key the game does not know).
    bool Skip() {
        std::string scratch;
        switch (Peek()) {
            case Kind::Object:
                return Members([this](const std::string&) { return Skip(); });
            case Kind::Array:
                return Elements([this](std::size_t) { return Skip(); });
            case Kind::String:
                return String(scratch);
            case Kind::Integer:
            case Kind::Number: {
                const char *a, *b;
                return NumberToken(a, b);
            }
            case Kind::Boolean:
                return Literal(*p_ == 't' ? "true" : "false");
            case Kind::Null:
                return Literal("null");
            case Kind::End:
                return Syntax("unexpected end of the text");
            default:
                return Syntax("unexpected character");
        }
    }

    bool Int(int32_t& out) {
        if (Peek() != Kind::Integer) {
            // Broken text is reported as a syntax error with its offset, and only a well-started
            // value of another type as a mismatch with its path. The other typed readers split
            // their errors in the same way.
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("an integer");
        }
        const char *a, *b;
        if (!NumberToken(a, b)) return false;
        // Converted in 64 bits so that a value just outside int32 can be compared with the limits:
        // 3000000000 fits here and is then refused as above 2147483647. Longer numbers already
        // fail in from_chars.
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(a, b, v);
        if (ec != std::errc() || ptr != b || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max())
            return Refuse(Path() + " is out of range: " + std::string(a, b));
        out = static_cast<int32_t>(v);
        return true;
    }

    bool Float(float& out) {
        Kind k = Peek();
        if (k != Kind::Integer && k != Kind::Number) {
            if (k == Kind::Invalid || k == Kind::End) return Skip();
            return Mismatch("a number");
        }
        const char *a, *b;
        if (!NumberToken(a, b)) return false;
        double v = 0;
        auto [ptr, ec] = std::from_chars(a, b, v);
        float f = static_cast<float>(v);
        // Tested after narrowing, since a number such as 1e39 fits a double but not a float.
        if (ec != std::errc() || ptr != b || !std::isfinite(f))
            return Refuse(Path() + " must be a finite number, not " + std::string(a, b));
        out = f;
        return true;
    }

    bool Bool(bool& out) {
        if (Peek() != Kind::Boolean) {
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("a boolean");
        }
        // Set from the first letter before the word has been compared. If Literal then fails, only
        // staged data has been changed.
        out = *p_ == 't';
        return Literal(out ? "true" : "false");
    }

    // The file holds the enum as its integer value, which is also how Write stores it.
    bool Type(LevelType& out) {
        int32_t v = 0;
        if (!Int(v)) return false;
        out = static_cast<LevelType>(v);
        return true;
    }

    bool CoinPair(std::array<int32_t, 2>& out) {
        if (Peek() != Kind::Array) {
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("an array of two integers");
        }
        std::array<int32_t, 2> v{};
        std::size_t count = 0;
        bool ok = Elements([&](std::size_t i) {
            count = i + 1;
            // Stops at the third element without reading it. No index has been pushed yet, so the
            // message names the array and not the element.
            if (i >= 2) return Refuse(Path() + " must hold 2 values");
            auto here = At(i);
            return Int(v[i]);
        });
        if (!ok) return false;
        // Shorter arrays end up here, including an empty one, which leaves count at 0.
        if (count != 2) return Refuse(Path() + " must hold 2 values, not " + std::to_string(count));
        // A stage never holds more coins than spaces.
        if (v[0] < 0 || v[0] > v[1] || v[1] > LevelFile::kMaxParkings)
            return Refuse(Path() + " must be [min, max] with 0 <= min <= max <= " +
                          std::to_string(LevelFile::kMaxParkings) + ", not [" +
                          std::to_string(v[0]) + ", " + std::to_string(v[1]) + "]");
        out = v;
        return true;
    }

    // Fields whose key is missing keep the defaults of TrainEntry, because the caller passes a
    // freshly added element.
    bool Train(TrainEntry& t) {
        if (Peek() != Kind::Object) {
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("an object");
        }
        return Members([&](const std::string& key) {
            if (key == "normalDirection") {
                auto here = At("normalDirection");
                return Bool(t.normalDirection);
            }
            if (key == "numberOfCarts") {
                auto here = At("numberOfCarts");
                if (!Int(t.numberOfCarts)) return false;
                // The range is checked while here is still alive, so the message can give the full
                // path. The other limited fields follow the same order.
                if (t.numberOfCarts < 0 || t.numberOfCarts > LevelFile::kMaxCarts)
                    return Refuse(Path() + " must be 0 to " + std::to_string(LevelFile::kMaxCarts) +
                                  ", not " + std::to_string(t.numberOfCarts));
                return true;
            }
            if (key == "trackType") {
                auto here = At("trackType");
                return Type(t.trackType);
            }
            if (key == "trainSpeed") {
                auto here = At("trainSpeed");
                if (!Float(t.trainSpeed)) return false;
                // The sign is allowed, so the limit applies to the magnitude.
                if (std::fabs(t.trainSpeed) <= LevelFile::kMaxTrainSpeed) return true;
                const std::string limit =
                    std::to_string(static_cast<int>(LevelFile::kMaxTrainSpeed));
                char shown[32];
                // The shortest form that reads back as the same float, so the message shows 0.1
                // and not a long row of digits.
                const auto printed = std::to_chars(shown, shown + sizeof shown, t.trainSpeed);
                return Refuse(Path() + " must be -" + limit + " to " + limit + ", not " +
                              std::string(shown, printed.ptr));
            }
            if (key == "initialDelay") {
                auto here = At("initialDelay");
                return Float(t.initialDelay);
            }
            if (key == "pickupType") {
                auto here = At("pickupType");
                return Int(t.pickupType);
            }
            // Unknown keys do not fail the read, so a text may carry extra fields.
            return Skip();
        });
    }

    bool Record(LevelEntry& l) {
        if (Peek() != Kind::Object) {
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("an object");
        }
        return Members([&](const std::string& key) {
            if (key == "numLevel") {
                auto here = At("numLevel");
                return Int(l.numLevel);
            }
            if (key == "levelType") {
                auto here = At("levelType");
                return Type(l.levelType);
            }
            if (key == "numberOfParkings") {
                auto here = At("numberOfParkings");
                if (!Int(l.numberOfParkings)) return false;
                // At least one parking is required when the key is present; without it the default
                // of LevelEntry stands unchecked.
                if (l.numberOfParkings < 1 || l.numberOfParkings > LevelFile::kMaxParkings)
                    return Refuse(Path() + " must be 1 to " +
                                  std::to_string(LevelFile::kMaxParkings) + ", not " +
                                  std::to_string(l.numberOfParkings));
                return true;
            }
            if (key == "trains") {
                auto here = At("trains");
                if (Peek() != Kind::Array) {
                    if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
                    return Mismatch("an array");
                }
                // Collected apart and moved in at the end, so a repeated trains key replaces the
                // earlier list instead of adding to it.
                std::vector<TrainEntry> trains;
                bool ok = Elements([&](std::size_t i) {
                    // Refused before the element is added, so the list never grows beyond
                    // kMaxTrains.
                    if (i >= LevelFile::kMaxTrains)
                        return Refuse(Path() + " must hold at most " +
                                      std::to_string(LevelFile::kMaxTrains) + " trains");
                    auto item = At(i);
                    trains.emplace_back();
                    return Train(trains.back());
                });
                if (!ok) return false;
                l.trains = std::move(trains);
                return true;
            }
            return Skip();
        });
    }

    bool Root(LevelFileData& out) {
        if (Peek() != Kind::Object) {
            if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
            return Mismatch("an object");
        }
        // The scalars start from the current values; the list only when the text has one.
        LevelFileData next;
        CopyScalars(out, next);
        bool hasLevels = false;
        auto pair = [&](const char* name, std::array<int32_t, 2>& field) {
            auto here = At(name);
            return CoinPair(field);
        };
        auto coins = [&](const char* name, int32_t& field) {
            auto here = At(name);
            if (!Int(field)) return false;
            if (field < 0 || field > LevelFile::kMaxCoinValue)
                return Refuse(Path() + " must be 0 to " + std::to_string(LevelFile::kMaxCoinValue) +
                              ", not " + std::to_string(field));
            return true;
        };
        bool ok = Members([&](const std::string& key) {
            if (key == "levels") {
                auto here = At("levels");
                if (Peek() != Kind::Array) {
                    if (Peek() == Kind::Invalid || Peek() == Kind::End) return Skip();
                    return Mismatch("an array");
                }
                std::vector<LevelEntry> levels;
                // A starting capacity that spares the early reallocations, not a limit; longer
                // lists still grow.
                levels.reserve(64);
                bool done = Elements([&](std::size_t i) {
                    auto item = At(i);
                    levels.emplace_back();
                    // The reference to the last element stays valid during the call, because
                    // nothing is added to the list until Record returns.
                    return Record(levels.back());
                });
                if (!done) return false;
                // Counted only when the key is present. A text without levels is accepted and
                // leaves the current list in place.
                if (levels.size() < LevelFile::kMinRecords)
                    return Refuse("levels must hold at least " +
                                  std::to_string(LevelFile::kMinRecords) + " records, not " +
                                  std::to_string(levels.size()));
                next.levels = std::move(levels);
                hasLevels = true;
                return true;
            }
            if (key == "Leve_1_10_Coin_Park_Count")
                return pair("Leve_1_10_Coin_Park_Count", next.Leve_1_10_Coin_Park_Count);
            if (key == "Leve_11_20_Coin_Park_Count")
                return pair("Leve_11_20_Coin_Park_Count", next.Leve_11_20_Coin_Park_Count);
            if (key == "Leve_21_30_Coin_Park_Count")
                return pair("Leve_21_30_Coin_Park_Count", next.Leve_21_30_Coin_Park_Count);
            if (key == "Parking_Coin_Value")
                return coins("Parking_Coin_Value", next.Parking_Coin_Value);
            if (key == "Train_Coin_Value") return coins("Train_Coin_Value", next.Train_Coin_Value);
            return Skip();
        });
        if (!ok) return false;
        // Only the rest of the text can still fail; the caller commits after checking it.
        pendingLevels_ = hasLevels;
        next_ = std::move(next);
        return true;
    }

public:
    bool hasLevels() const { return pendingLevels_; }
    // After a successful File(): the values to commit.
    void Commit(LevelFileData& out) {
        // Moves the staged list out, so this works once per reader. Without a levels key the list
        // in out is not touched.
        if (pendingLevels_) out.levels = std::move(next_.levels);
        CopyScalars(next_, out);
    }

private:
    const char* p_;
    // Kept only to work out byte offsets for messages.
    const char* begin_;
    const char* end_;
    int depth_ = 0;
    std::vector<Step> path_;
    std::string error_;
    LevelFileData next_;
    // Set before the end of the text has been checked, so it means something only after File has
    // succeeded.
    bool pendingLevels_ = false;
};

}  // namespace

// The target serves both as the source of the scalars missing from the text and as the place for
// the result. When false is returned it is unchanged.
bool LevelFile::Apply(LevelFileData& target, std::string_view text, std::string& error) {
    if (TooLong(text, error)) return false;
    Reader reader(text);
    if (!reader.File(target, error)) return false;
    reader.Commit(target);
    return true;
}

bool LevelFile::Parse(const LevelFileData& base, std::string_view text, Parsed& out,
                      std::string& error) {
    if (TooLong(text, error)) return false;
    // Only the scalars are taken from base. Its level list is not copied, so hasLevels has to tell
    // whether the one in the result counts.
    LevelFileData values;
    CopyScalars(base, values);
    Reader reader(text);
    if (!reader.File(values, error)) return false;
    out.hasLevels = reader.hasLevels();
    reader.Commit(values);
    // Reached only on success, so a failed call leaves the values in out as they were.
    out.values = std::move(values);
    return true;
}

// Swapping hands the old list to parsed, where it lives until the caller drops that object; a
// second call would swap it back in. All scalars are written, and those missing from the text
// carry what base held when Parse ran.
void LevelFile::Commit(LevelFileData& target, Parsed& parsed) {
    if (parsed.hasLevels) target.levels.swap(parsed.values.levels);
    CopyScalars(parsed.values, target);
}

// The key names must match those compared in Reader, letter for letter: a differing key would be
// skipped as unknown on reading, and its value lost without an error.
std::string LevelFile::Write(const LevelFileData& data) {
    using Json = nlohmann::json;
    Json root = Json::object();
    // Created as an array explicitly, so that no levels at all are written as [] and not as null,
    // which Reader would refuse. The same goes for trains.
    Json levels = Json::array();
    for (const LevelEntry& l : data.levels) {
        Json trains = Json::array();
        for (const TrainEntry& t : l.trains) {
            trains.push_back({{"normalDirection", t.normalDirection},
                              {"numberOfCarts", t.numberOfCarts},
                              {"trackType", static_cast<int32_t>(t.trackType)},
                              {"trainSpeed", t.trainSpeed},
                              {"initialDelay", t.initialDelay},
                              {"pickupType", t.pickupType}});
        }
        levels.push_back({{"numLevel", l.numLevel},
                          {"levelType", static_cast<int32_t>(l.levelType)},
                          {"numberOfParkings", l.numberOfParkings},
                          {"trains", std::move(trains)}});
    }
    root["levels"] = std::move(levels);
    // The pair becomes a JSON array of two integers, the form CoinPair expects.
    root["Leve_1_10_Coin_Park_Count"] = data.Leve_1_10_Coin_Park_Count;
    root["Leve_11_20_Coin_Park_Count"] = data.Leve_11_20_Coin_Park_Count;
    root["Leve_21_30_Coin_Park_Count"] = data.Leve_21_30_Coin_Park_Count;
    root["Parking_Coin_Value"] = data.Parking_Coin_Value;
    root["Train_Coin_Value"] = data.Train_Coin_Value;
    return root.dump();
}
