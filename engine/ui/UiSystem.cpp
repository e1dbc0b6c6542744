#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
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
    // The renderer's callback captures this, so it has to be dropped before the system goes. Only
    // the renderer wired last is touched.
    if (Renderer* r = Renderer::Current(); r && r == wiredRenderer_) r->SetUiSource(nullptr);
}

void UiSystem::OnFrameStart() {
    Renderer* r = Renderer::Current();
    if (r && r != wiredRenderer_) {
        r->SetUiSource([this](int, int) -> const UiDrawList& {
            // The render phase has laid out already, unless the trees changed since.
            list_.Clear();
            AppendQuads(laidOutFrame_ == Time::frameCount() && ListStands() ? elements_ : Collect(),
                        list_);
            return list_;
        });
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
    // recomputed on every look; the sort is over a handful of canvases, in place (a stable
    // sort would ask for a buffer on every look).
    roots_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots_.push_back(c);
    const auto before = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial() < b->enableSerial();
    };
    for (size_t i = 1; i < roots_.size(); ++i)
        for (size_t j = i; j > 0 && before(roots_[j], roots_[j - 1]); --j)
            std::swap(roots_[j], roots_[j - 1]);
    return roots_;
}

void UiSystem::OnRender() {
    // After the frame's updates, so that the renderer draws them; the next frame's hit tests
    // then meet what the player saw.
    Layout();
}

bool UiSystem::ListStands() {
    if (!laidOut_) return false;
    const std::vector<Canvas*>& roots = rootCanvases();
    if (roots != builtRoots_) return false;
    for (size_t k = 0; k < roots.size(); ++k)
        if (GameObject::treeSerial(roots[k]->transform()->root()) != builtTrees_[k]) return false;
    return true;
}

const std::vector<UiSystem::Element>& UiSystem::Collect() {
    ++collects_;
    const std::vector<Canvas*>& roots = rootCanvases();
    for (Canvas* c : roots) c->Refresh();
    // Only the trees holding the canvases matter: objects coming and going elsewhere in the
    // scene keep the list.
    trees_.clear();
    for (Canvas* c : roots) trees_.push_back(GameObject::treeSerial(c->transform()->root()));
    bool same = laidOut_;
    if (trees_ != builtTrees_ || roots != builtRoots_) {
        Rebuild();
        same = false;
    }
    scales_.clear();
    for (Canvas* c : builtRoots_) scales_.push_back(c->scaleFactor());
    // Nothing the pass reads changed since the last one (the trees' poses, activity, enabling
    // and rectangles count in the watched changes; groups and scales are plain values): its
    // list stands as it is.
    same = same && Transform::watchedChanges() == passChanges_ && scales_ == passScales_;
    for (size_t k = 0; same && k < groups_.size(); ++k) same = groupsSeen_[k] == SeenOf(groups_[k]);
    if (same) {
        laidOutFrame_ = Time::frameCount();
        return elements_;
    }
    ++walks_;
    elements_.clear();
    states_.resize(nodes_.size());

    const uint32_t n = static_cast<uint32_t>(nodes_.size());
    for (uint32_t i = 0; i < n;) {
        Node& node = nodes_[i];
        const GameObject* object = node.object;
        if (!object->activeInHierarchy() || object->isDestroying()) {
            i = node.end;
            continue;
        }
        const bool isRoot = node.parent == kNoParent;
        NodeState st = isRoot ? NodeState{1, true, true, {}} : states_[node.parent];
        const UiRect parentRect = st.localRect;

        float groupAlpha = 1;
        bool groupInteractable = true, groupBlocks = true, ignoreParents = false;
        for (uint32_t k = 0; k < node.groupCount; ++k) {
            const CanvasGroup* group = groups_[node.firstGroup + k];
            if (!group->isActiveAndEnabled()) continue;
            groupAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            groupInteractable = groupInteractable && group->interactable;
            groupBlocks = groupBlocks && group->blocksRaycasts;
            ignoreParents = ignoreParents || group->ignoreParentGroups;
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
        RectTransform* rt = node.rect;
        if (rt && rt->isActiveAndEnabled()) {
            if (isRoot) {
                local = rt->rect();
                node.measured = false;  // the canvas's size follows the screen
            } else if (node.measured && node.parentRect == parentRect &&
                       node.anchorMin == rt->anchorMin() && node.anchorMax == rt->anchorMax() &&
                       node.pivot == rt->pivot() && node.sizeDelta == rt->sizeDelta() &&
                       node.reference == rt->syncedReference()) {
                // Nothing its rectangle or place hangs on changed. (A move set against the live
                // parent rectangle, where the pass takes it as empty under a disabled rectangle,
                // leaves another reference: the sync then keeps its anchoredPosition.)
                local = node.local;
            } else {
                rt->SyncWith(parentRect);
                local = rt->RectWith(parentRect);
                node.measured = true;
                node.parentRect = parentRect;
                node.anchorMin = rt->anchorMin();
                node.anchorMax = rt->anchorMax();
                node.pivot = rt->pivot();
                node.sizeDelta = rt->sizeDelta();
                node.reference = rt->syncedReference();
                node.local = local;
                node.poseVersion = ~uint64_t(0);
                ++measures_;
            }
            const float canvasScale = scales_[node.canvas];
            bool screenDone = false;
            for (uint32_t k = 0; k < node.graphicCount; ++k) {
                Graphic* g = graphics_[node.firstGraphic + k];
                if (!g->isActiveAndEnabled()) continue;
                if (!screenDone) {
                    screenDone = true;
                    // The pose covers the parents' too: any move above changes it.
                    const uint64_t pose = rt->transform()->version();
                    if (isRoot || pose != node.poseVersion) {
                        node.screen = rt->ScreenBoundsOf(local);
                        node.pixelScale = local.width > 0    ? node.screen.width / local.width
                                          : local.height > 0 ? node.screen.height / local.height
                                                             : canvasScale;
                        node.poseVersion = pose;
                    }
                }
                elements_.push_back({g, builtRoots_[node.canvas], node.screen, st.alpha,
                                     node.pixelScale, canvasScale, st.blocks, st.interactable});
            }
        }
        st.localRect = local;
        states_[i] = st;
        ++i;
    }
    // After the pass: its own syncs are in the count.
    passChanges_ = Transform::watchedChanges();
    passScales_ = scales_;
    groupsSeen_.clear();
    for (const CanvasGroup* group : groups_) groupsSeen_.push_back(SeenOf(group));
    laidOut_ = true;
    laidOutFrame_ = Time::frameCount();
    return elements_;
}

void UiSystem::Rebuild() {
    ++rebuilds_;
    nodes_.clear();
    graphics_.clear();
    groups_.clear();
    builtRoots_ = roots_;
    for (uint32_t k = 0; k < builtRoots_.size(); ++k)
        Flatten(builtRoots_[k]->gameObject(), kNoParent, k);
    builtTrees_ = trees_;
}

UiSystem::GroupSeen UiSystem::SeenOf(const CanvasGroup* group) {
    return {group->isActiveAndEnabled(), group->alpha, group->interactable, group->blocksRaycasts,
            group->ignoreParentGroups};
}

void UiSystem::Flatten(GameObject* object, uint32_t parent, uint32_t canvas) {
    const auto index = static_cast<uint32_t>(nodes_.size());
    object->transform()->Watch();
    Node node;
    node.object = object;
    node.parent = parent;
    node.canvas = canvas;
    node.firstGraphic = static_cast<uint32_t>(graphics_.size());
    node.firstGroup = static_cast<uint32_t>(groups_.size());
    // Every UI component, enabled or not: the frame pass reads what is enabled as it stands.
    for (auto& comp : object->components()) {
        Component* c = comp.get();
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            node.rect = r;
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            graphics_.push_back(g);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            groups_.push_back(group);
        }
    }
    node.graphicCount = static_cast<uint32_t>(graphics_.size()) - node.firstGraphic;
    node.groupCount = static_cast<uint32_t>(groups_.size()) - node.firstGroup;
    nodes_.push_back(node);
    for (Transform* child : object->transform()->children())
        Flatten(child->gameObject(), index, canvas);
    nodes_[index].end = static_cast<uint32_t>(nodes_.size());
}

const UiSystem::Element* UiSystem::Raycast(Vec2 p) {
    const auto& list = ListStands() ? elements_ : Collect();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        // The rectangle first: most elements are not under the point.
        if (it->rect.Contains(p) && it->blocksRaycasts && it->graphic->raycastTarget &&
            it->graphic->isActiveAndEnabled())
            return &*it;
    return nullptr;
}

void UiSystem::AppendQuads(const std::vector<Element>& list, UiDrawList& out) {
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

void UiSystem::BuildDrawList(UiDrawList& out) {
    AppendQuads(Collect(), out);
}

const UiDrawList& UiSystem::BuildDrawList() {
    list_.Clear();
    BuildDrawList(list_);
    return list_;
}

}  // namespace engine
