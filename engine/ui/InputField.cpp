/*
 * Edits a single line of UTF-8 text by appending at the end or removing from it. Typed text,
 * Backspace and SetText all go through Set, which applies the limit, stores the text, refreshes
 * the display and then notifies. Focus begins with a click or ActivateInputField, and Return,
 * Escape, deselection and disabling all end it in DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// The first `limit` characters of s.
std::string Truncate(const std::string& s, size_t limit) {
    // Cuts only where a new character starts, so none is split: "aé" with limit 1 stops at byte 1
    // and gives "a".
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

void DropLastCharacter(std::string& s) {
    // Pops continuation bytes up to and including the lead byte, so the two bytes of "é" go
    // together.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if (!IsContinuation(c)) break;
    }
}

}  // namespace

void InputField::Set(std::string value, bool notify) {
    if (characterLimit > 0 && CodePoints(value) > size_t(characterLimit))
        value = Truncate(value, size_t(characterLimit));
    // Compared after truncation, so typing into a full field raises no event.
    if (value == text_) return;
    text_ = std::move(value);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) {
    Set(std::move(value), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    Set(std::move(value), false);
}

void InputField::Show() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) {
        bool want = text_.empty();
        if (p->enabled() != want) p->SetEnabled(want);
    }
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection changes, so an OnDeselect arriving from that call returns at
    // the guard and onEndEdit fires once.
    focused_ = false;
    if (EventSystem* es = EventSystem::current())
        if (es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::Update() {
    Selectable::Update();
    Show();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData& /*data*/) {
    ActivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || !IsInteractable()) return;
    // Control characters come as key events, not as text.
    std::string clean;
    // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (!clean.empty()) SetText(text_ + clean);
}

void InputField::OnKeyDown(KeyCode key) {
    if (!focused_) return;
    if (key == KeyCode::Backspace && !text_.empty() && IsInteractable()) {
        std::string next = text_;
        DropLastCharacter(next);
        SetText(std::move(next));
    } else if (key == KeyCode::Return || key == KeyCode::Escape) {
        // Escape keeps the typed text, just as Return does.
        DeactivateInputField();
    }
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

}  // namespace engine
