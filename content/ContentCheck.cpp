/*
 * Builds the game scene and the rate-us popup in a headless engine and compares what their
 * builders asked of the layout with what the data holds. The asks are noted while the builders
 * run, so whatever is to be checked must really be built first.
 */
#include "content/ContentCheck.h"

#include "content/GameScene.h"
#include "content/RateUSPopupTemplate.h"
#include "content/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneService.h"

namespace content {

std::vector<std::string> CheckLayout(const ContentData& data) {
    std::vector<std::string> findings;
    engine::Engine eng;
    engine::CreateVideo(engine::VideoMode::Headless);
    // Set before the scene loads, so that its builders read this data and not the built-in
    // content.
    SetContent(data);
    RegisterGameScene();
    RegisterRateUSPopupTemplate();
    engine::SceneService::LoadScene("Game");
    eng.Step();
    // Making one popup runs its builder; the object itself is not needed.
    if (engine::Template popup = engine::Template::Find("RateUSPopup"))
        if (engine::GameObject* go = popup.Instantiate()) engine::Destroy(go);
    eng.Step();

    const LayoutAsks& asks = LayoutAsked();
    for (const std::string& key : asks.missingElements)
        findings.push_back("ui.json has no element \"" + key + "\", which a builder lays out");
    for (const auto& [key, field] : asks.missingFields)
        findings.push_back("ui.json element \"" + key + "\" has no \"" + field +
                           "\", which a builder lays it out with");
    for (const auto& [key, spec] : data.ui)
        if (!asks.elements.count(key))
            findings.push_back("ui.json element \"" + key + "\" is laid out by no builder");
    return findings;
}

}  // namespace content
