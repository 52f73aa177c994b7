// The names of base/ and engine/ that the game's own code uses without their namespaces.
#pragma once

#include <chrono>

#include "base/event.h"
#include "base/handle.h"
#include "base/log.h"
#include "base/task.h"
#include "base/waits.h"
#include "engine/scene/game_time.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"

using namespace std::chrono_literals;

using base::Handle;
using base::Log;
using base::NextFrame;
using base::RealTime;
using base::Routine;
using base::Task;
using base::Until;

using engine::Component;
using engine::GameTime;
using engine::Object;
using engine::Scene;
using engine::Settings;
using engine::Template;
using engine::Time;
using engine::Vec2;
