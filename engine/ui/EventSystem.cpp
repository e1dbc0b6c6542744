/*
 * Turns the frame's input events into calls on UI handlers. Each pointer keeps its own record from
 * press to release, holding the handler that took the press, so drags and the release reach that
 * handler wherever the pointer has moved. A click needs a second raycast at the release point that
 * finds the same handler. Handlers and the selected object are held through weak references and
 * looked up again for each event.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EventSystem::EventSystem() {
    // Both must run before it in the first frame already.
    if (Engine* e = Engine::TryGet()) {
        e->GetSystem<Input>();
        e->GetSystem<UiSystem>();
    }
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::TryGet();
    return e ? &e->GetSystem<EventSystem>() : nullptr;
}

// Goes through an object's components in order before moving to its parent, so the first enabled
// handler on the nearest object wins. A press on a label inside a button thus reaches the button
// if the label has no handler of its own. On a miss owner is set to null, which Press stores as
// having no handler.
IPointerHandler* EventSystem::FindHandler(GameObject* object, Component** owner) {
    for (GameObject* g = object; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        for (auto& c : g->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) {
                if (owner) *owner = c.get();
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

GameObject* EventSystem::RaycastObject(Vec2 screenPoint) const {
    UiSystem* ui = UiSystem::Find();
    if (!ui) return nullptr;
    const UiSystem::Element* hit = ui->Raycast(screenPoint);
    return hit ? hit->graphic->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    Input* in = Engine::Get().FindSystem<Input>();
    if (!in || !in->mousePresent()) return false;
    return RaycastObject(in->mousePos()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int64_t fingerId) const {
    Input* in = Engine::Get().FindSystem<Input>();
    if (!in) return false;
    for (const Touch& t : in->touchList())
        if (t.fingerId == fingerId) return RaycastObject(t.position) != nullptr;
    return false;
}

// Selecting the object that is already selected does nothing. The new selection is stored before
// OnDeselect runs, so a handler that asks for the current selection there sees the new one.
void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = selected_.get();
    if (previous == object) return;
    selected_.reset(object);
    if (previous)
        for (auto& c : previous->components())
            if (auto* h = dynamic_cast<ITextInputHandler*>(c.get())) h->OnDeselect();
}

// Finds the record for this id or adds one. The reference points into pointers_, so it must not be
// kept past a call that adds or erases a pointer.
EventSystem::Pointer& EventSystem::PointerFor(int64_t id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

PointerEventData EventSystem::DataFor(const Pointer& p) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.pressPosition = p.pressPosition;
    Component* h = p.handler.get();
    d.pressed = h ? h->gameObject() : nullptr;
    return d;
}

void EventSystem::Press(Pointer& p, Vec2 pos) {
    // A second press without a release between them first ends the old one as canceled: its
    // handler gets OnPointerUp but no click.
    if (p.pressed) Release(p, p.position, true);
    p.position = pos;
    p.pressPosition = pos;
    p.pressed = true;
    GameObject* hit = RaycastObject(pos);
    Component* owner = nullptr;
    IPointerHandler* h = hit ? FindHandler(hit, &owner) : nullptr;
    p.handler.reset(owner);
    // Pressing anything else ends text entry, as a tap outside a field does on a phone.
    GameObject* target = owner ? owner->gameObject() : nullptr;
    // Done before OnPointerDown, so a handler that selects its own object there keeps the
    // selection. A press whose handler sits on the selected object leaves it selected.
    if (selected_.get() && selected_.get() != target) SetSelectedGameObject(nullptr);
    if (h) {
        PointerEventData d = DataFor(p);
        h->OnPointerDown(d);
    }
}

void EventSystem::Move(Pointer& p, Vec2 pos) {
    // Taken before the position is overwritten: a move from (100, 50) to (104, 47) gives (4, -3).
    // The position is also updated while nothing is pressed, so the first drag after a press
    // starts from the right place.
    Vec2 delta = pos - p.position;
    p.position = pos;
    if (!p.pressed) return;
    Component* owner = p.handler.get();
    if (!owner || !owner->isActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<IPointerHandler*>(owner)) {
        PointerEventData d = DataFor(p);
        d.delta = delta;
        h->OnDrag(d);
    }
}

// Does nothing for a pointer that is not pressed, such as a release whose press was never seen.
void EventSystem::Release(Pointer& p, Vec2 pos, bool canceled) {
    if (!p.pressed) return;
    p.position = pos;
    p.pressed = false;
    Component* owner = p.handler.get();
    // Built while the handler is still set, since DataFor reads the pressed object from it. The
    // record is then cleared before any handler is called.
    PointerEventData d = DataFor(p);
    p.handler.reset();
    if (!owner) return;
    auto* h = dynamic_cast<IPointerHandler*>(owner);
    if (!h) return;
    // Sent even if the handler was disabled after the press, so it can drop its pressed look; the
    // click below needs it still active.
    h->OnPointerUp(d);
    if (canceled || !owner->isActiveAndEnabled()) return;
    Component* upOwner = nullptr;
    // Raycast after OnPointerUp, so changes made there count. Handlers are compared rather than
    // hit objects: pressing a button's label and releasing on its background is still a click.
    GameObject* hit = RaycastObject(pos);
    if (hit) FindHandler(hit, &upOwner);
    if (upOwner == owner) h->OnPointerClick(d);
}

void EventSystem::OnFrameStart() {
    Input* in = Engine::Get().FindSystem<Input>();
    if (!in) return;
    for (const InputEvent& e : in->events()) {
        switch (e.type) {
            case InputEventType::MouseDown:
                if (!e.synthetic && e.button == 0)
                    Press(PointerFor(PointerEventData::kMouse), e.position);
                break;
            case InputEventType::MouseUp:
                if (!e.synthetic && e.button == 0)
                    Release(PointerFor(PointerEventData::kMouse), e.position, false);
                break;
            case InputEventType::MouseMove:
                if (!e.synthetic) Move(PointerFor(PointerEventData::kMouse), e.position);
                break;
            case InputEventType::TouchDown:
                Press(PointerFor(e.fingerId), e.position);
                break;
            case InputEventType::TouchMove:
                Move(PointerFor(e.fingerId), e.position);
                break;
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                Release(PointerFor(e.fingerId), e.position, e.type == InputEventType::TouchCancel);
                break;
            case InputEventType::KeyDown:
            case InputEventType::Text:
                if (GameObject* sel = selected_.get()) {
                    for (auto& c : sel->components()) {
                        if (!c->isActiveAndEnabled()) continue;
                        if (auto* h = dynamic_cast<ITextInputHandler*>(c.get())) {
                            if (e.type == InputEventType::Text)
                                h->OnTextInput(e.text);
                            else
                                h->OnKeyDown(e.key);
                            // Only the first enabled text handler on the object gets the event.
                            break;
                        }
                    }
                }
                break;
            case InputEventType::KeyUp:
                break;
        }
    }
    // Touch pointers that have ended are forgotten; the mouse stays.
    std::erase_if(pointers_,
                  [](const Pointer& p) { return !p.pressed && p.id != PointerEventData::kMouse; });
}

}  // namespace engine
