#pragma once
// State of the shell's static services for one run of the game. One engine is one run: the state
// is made on first use inside the running engine and dies with it, so every engine starts the
// services afresh (the game runs one engine per process; tests run several).
#include "engine/core/Engine.h"

template <class S>
class RunScoped {
public:
    // The state of the running engine; without one, a process-wide state that no engine sees.
    static S& Get() {
        if (engine::Engine* e = engine::Engine::TryGet()) return e->GetSystem<Holder>().state;
        static S outside;
        return outside;
    }

private:
    struct Holder : engine::System {
        S state;
    };
};
