#pragma once
// A one-line text entry: a click selects it; typed text (InputEvent text records) is appended,
// Backspace removes the last character, Return ends the edit. Shows its text in textComponent
// and the placeholder while empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public ITextInputHandler {
public:
    Weak<Text> textComponent;
    Weak<Graphic> placeholder;
    int characterLimit = 0;  // characters (not bytes); 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Applies the limit; onValueChanged when it changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyDown(KeyCode key) override;
    void OnDeselect() override;

private:
    void Set(std::string value, bool notify);
    void Show();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
