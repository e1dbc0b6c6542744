// Finding components of a kind, objects by name and tag, and children by name or path.
#include <gtest/gtest.h>

#include "core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

// Builds small object trees in a headless engine and checks which components and objects the
// lookups return. SpecialMarker derives from Marker, so a search for the base must return it too,
// while Other is a kind that must stay out of those results. The counts are running totals: a test
// switches objects off or destroys them and then asks again, so a step put in the middle shifts
// the numbers that follow.
class Marker : public Component {};
class SpecialMarker : public Marker {};
class Other : public Component {};

class FindTest : public EngineTest {};

TEST_F(FindTest, FindObjectsOfTypeCountsLiveComponents) {
    for (int i = 0; i < 3; ++i) GameObject::Create("Active")->AddComponent<Marker>();
    GameObject::Create("Derived")->AddComponent<SpecialMarker>();
    GameObject* sleeping = GameObject::Create("Sleeping");
    sleeping->AddComponent<Marker>();
    sleeping->SetActive(false);
    // The child's own flag stays on, but its parent is inactive, so the default search must skip
    // it as well.
    GameObject* sleepingChild = GameObject::Create("SleepingChild", sleeping->transform());
    sleepingChild->AddComponent<Marker>();
    // Here the object is active and the component alone is switched off, which must also keep it
    // out of the default search.
    GameObject::Create("Disabled")->AddComponent<Marker>()->SetEnabled(false);
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Marker>();
    GameObject::Create("Unrelated")->AddComponent<Other>();

    // Active and enabled: 3 plain, 1 derived, the doomed one until the frame ends.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 5u);
    // Passing true adds the sleeping object's marker, its child's and the disabled one: 5 + 3 = 8.
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 8u);
    EXPECT_EQ(FindObjectsOfType<SpecialMarker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Other>().size(), 1u);

    Destroy(doomed);
    // Destroy is deferred, so a frame has to end before the counts drop: 5 to 4 and 8 to 7.
    Frames(1);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 7u);

    // Waking the parent brings back its own marker and its child's, 4 + 2 = 6. The disabled one
    // still does not count.
    sleeping->SetActive(true);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 6u);
    EXPECT_NE(FindObjectOfType<SpecialMarker>(), nullptr);
    // No frame is stepped after this, so the next two searches show that the removal is immediate,
    // even for a search that includes inactive objects.
    DestroyImmediate(FindObjectOfType<SpecialMarker>()->gameObject());
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(true), nullptr);
}

TEST_F(FindTest, TagsAndNamesFindActiveObjectsOnly) {
    GameObject* a = GameObject::Create("Train");
    GameObject* b = GameObject::Create("Train");
    GameObject* c = GameObject::Create("Car");
    a->SetTag("Enemy");
    b->SetTag("Enemy");
    EXPECT_EQ(c->tag(), "Untagged");
    EXPECT_TRUE(a->CompareTag("Enemy"));
    EXPECT_FALSE(c->CompareTag("Enemy"));

    EXPECT_EQ(world().FindGameObjectsWithTag("Enemy").size(), 2u);
    b->SetActive(false);
    EXPECT_EQ(world().FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(world().Find("Car"), c);
    c->SetActive(false);
    EXPECT_EQ(world().Find("Car"), nullptr);
    // Two objects bear this name, but b was switched off above, which leaves a as the one possible
    // answer.
    EXPECT_EQ(world().Find("Train"), a);
    EXPECT_EQ(world().FindGameObjectsWithTag("NoSuchTag").size(), 0u);
}

TEST_F(FindTest, ChildByNameAndPath) {
    // Root -> Body -> Wheel, and two "Arm" children of which only the second has a "Hand".
    GameObject* root = GameObject::Create("Root");
    GameObject* body = GameObject::Create("Body", root->transform());
    GameObject* wheel = GameObject::Create("Wheel", body->transform());
    GameObject::Create("Arm", root->transform());
    GameObject* arm2 = GameObject::Create("Arm", root->transform());
    GameObject* hand = GameObject::Create("Hand", arm2->transform());
    hand->AddComponent<Marker>();

    Transform* t = root->transform();
    EXPECT_EQ(t->Find("Body"), body->transform());
    EXPECT_EQ(t->Find("Body/Wheel"), wheel->transform());
    // The first "Arm" has no "Hand", so the path search must go on to the second one instead of
    // stopping at the first matching name.
    EXPECT_EQ(t->Find("Arm/Hand"), hand->transform());
    EXPECT_EQ(t->Find("Wheel"), nullptr);  // only direct children by plain name
    EXPECT_EQ(t->Find("Body/Tyre"), nullptr);
    EXPECT_EQ(t->Find("Nothing"), nullptr);
    EXPECT_EQ(t->childCount(), 3u);
    // Children keep their creation order: Body is 0, the first Arm 1 and the second Arm 2.
    EXPECT_EQ(t->GetChild(2), arm2->transform());

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), hand->GetComponent<Marker>());
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(hand->GetComponentInParent<Marker>(), hand->GetComponent<Marker>());
    arm2->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), hand->GetComponent<Marker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

// Components of a kind in a subtree: depth first, this object's in their order before its
// children's, derived kinds included, inactive objects only when asked.
TEST_F(FindTest, ComponentsInChildrenComeDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    Marker* top = root->AddComponent<Marker>();
    GameObject* a = GameObject::Create("A", root->transform());
    Marker* a1 = a->AddComponent<Marker>();
    a->AddComponent<Other>();
    Marker* a2 = a->AddComponent<SpecialMarker>();
    GameObject* hidden = GameObject::Create("Hidden", a->transform());
    Marker* h = hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    GameObject* b = GameObject::Create("B", root->transform());
    b->AddComponent<Other>();
    Marker* kept = b->AddComponent<Marker>();

    // The subtree of A is finished before B is visited, so kept comes last. In the next check h
    // stands between a2 and kept, because Hidden is a child of A.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{top, a1, a2, kept}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{top, a1, a2, h, kept}));
    // a2 is held as a Marker pointer, so it needs a cast to be compared. The cast is valid because
    // the object was created as a SpecialMarker.
    EXPECT_EQ(a->GetComponentsInChildren<SpecialMarker>(true),
              (std::vector<SpecialMarker*>{static_cast<SpecialMarker*>(a2)}));
}

}  // namespace
