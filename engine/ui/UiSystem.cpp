#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

UiSystem* UiSystem::Find() {
    Engine* e = Engine::TryGet();
    return e ? &e->GetSystem<UiSystem>() : nullptr;
}

UiSystem* UiSystem::Existing() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<UiSystem>() : nullptr;
}

UiSystem::~UiSystem() {
    if (Renderer* r = Renderer::Current(); r && r == wiredRenderer_) r->SetUiSource(nullptr);
}

void UiSystem::OnFrameStart() {
    Layout();
    Renderer* r = Renderer::Current();
    if (r && r != wiredRenderer_) {
        r->SetUiSource([this](int, int) -> const UiDrawList& { return BuildDrawList(); });
        wiredRenderer_ = r;
    }
}

void UiSystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

const std::vector<Canvas*>& UiSystem::rootCanvases() {
    // Re-parenting can turn a root canvas into a nested one at any time, so roots are
    // recomputed on every look; the sort is over a handful of canvases.
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots_.push_back(c);
    std::stable_sort(roots_.begin(), roots_.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial() < b->enableSerial();
    });
    return roots_;
}

void UiSystem::Layout() {
    Collect();
}

const std::vector<UiSystem::Element>& UiSystem::Collect() {
    ++collects_;
    elements_.clear();
    for (Canvas* c : rootCanvases()) {
        c->Refresh();
        Walk(c->gameObject(), {c, c->scaleFactor(), 1, true, true, {}}, true);
    }
    return elements_;
}

void UiSystem::Walk(GameObject* object, WalkState st, bool isRoot) {
    if (!object->activeInHierarchy() || object->isDestroying()) return;
    RectTransform* rt = nullptr;
    Graphic* graphics[4];
    int graphicCount = 0;
    bool ignoreParents = false;
    float groupAlpha = 1;
    bool groupInteractable = true, groupBlocks = true;
    for (auto& comp : object->components()) {
        Component* c = comp.get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            rt = r;
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (graphicCount < 4) graphics[graphicCount++] = g;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            groupAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            groupInteractable = groupInteractable && group->interactable;
            groupBlocks = groupBlocks && group->blocksRaycasts;
            ignoreParents = ignoreParents || group->ignoreParentGroups;
        }
    }
    if (ignoreParents) {
        st.alpha = 1;
        st.interactable = true;
        st.blocks = true;
    }
    st.alpha *= groupAlpha;
    st.interactable = st.interactable && groupInteractable;
    st.blocks = st.blocks && groupBlocks;

    UiRect local;
    if (rt) {
        if (isRoot) {
            local = rt->rect();
        } else {
            rt->SyncWith(st.parentRect);
            local = rt->RectWith(st.parentRect);
        }
        if (graphicCount > 0) {
            UiRect r = rt->ScreenBoundsOf(local);
            float scale = local.width > 0    ? r.width / local.width
                          : local.height > 0 ? r.height / local.height
                                             : st.canvasScale;
            for (int i = 0; i < graphicCount; ++i)
                elements_.push_back({graphics[i], st.root, r, st.alpha, scale, st.canvasScale,
                                     st.blocks, st.interactable});
        }
    }
    st.parentRect = local;
    for (Transform* child : object->transform()->children()) Walk(child->gameObject(), st, false);
}

const UiSystem::Element* UiSystem::Raycast(Vec2 p) {
    const auto& list = Collect();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->blocksRaycasts && it->graphic->raycastTarget && it->rect.Contains(p)) return &*it;
    return nullptr;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    const auto& list = Collect();
    for (const Element& e : list) {
        if (e.alpha <= 0) continue;
        UiDrawContext ctx;
        ctx.rect = e.rect;
        ctx.alpha = e.alpha;
        ctx.pixelScale = e.pixelScale;
        ctx.canvasScale = e.canvasScale;
        e.graphic->Populate(out, ctx);
    }
}

const UiDrawList& UiSystem::BuildDrawList() {
    list_.Clear();
    BuildDrawList(list_);
    return list_;
}

}  // namespace engine
