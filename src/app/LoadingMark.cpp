/*
 * Builds a sprite from the loading picture and sets it turning a full circle every kTurnSeconds,
 * without end.
 */
#include "app/LoadingMark.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Interval.h"

using namespace engine;

Ref<Sprite> LoadingMark::create()
{
    Ref<Sprite> mark = Sprite::create(kPicture);
    if (!mark) return nullptr;
    mark->runAction(RepeatForever::create(RotateBy::create(kTurnSeconds, 360)));
    return mark;
}
