// The templates of what appears on the pictures: outlines, finds, misses and hints. Main thread.
#pragma once

#include "game/scenes/widgets.h"

void OutlineMark(Object& root);
void FindBurst(Object& root);
void MissMarker(Object& root);
void HintComet(Object& root);

// A ring that spreads from its place and fades, once or again and again.
Node Ripple(float size, engine::Color color, bool repeats = false);
// Paper that rains from a point.
Node Confetti(Vec2 position, float degrees);

// For an animation's events.
void DestroysObject(Object& object);
