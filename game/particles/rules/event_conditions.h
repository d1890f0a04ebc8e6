// Event conditions: yes/no questions about a collection (its age, the
// effect's close-down or enabled signal, a random draw, its parent's frame)
// or one atom (its age, frame, speed, alpha, height, deflection, flags, the
// water or villagers under it, rain), which rules use as gates.
// Contract: main thread; conditions belong to their effect file and keep no
// state; a random condition draws from the step's source.
#pragma once

#include "game/particles/modifier.h"

#define PSYS_CONDITION(Name, Base)                           \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
    void DeclareProperties(PropertyMap& map) override;

PSYS_CONDITION(EventConditionCollectionDelay, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
float delayTime = 0.0f;
};

PSYS_CONDITION(EventConditionCollectionLimitedTime, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
float startTime = 0.0f;
float stopTime = 10.0f;
};

PSYS_CONDITION(EventConditionTrueOnCloseDown, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
};

PSYS_CONDITION(EventConditionTrueWhenEnabled, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
};

PSYS_CONDITION(EC_CollectionShouldBeEmitting, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
};

PSYS_CONDITION(EC_DeflectionInCollectionsHierarchy, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
};

PSYS_CONDITION(EventConditionNever, TCollectionEventCondition)
bool TestCollection(AtomCollection*) override { return false; }
};

PSYS_CONDITION(EventConditionRandom, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
float freq = 1.0f;
};

PSYS_CONDITION(EventConditionParentFrameTime, TCollectionEventCondition)
bool TestCollection(AtomCollection* c) override;
int32_t startFrame = -1;
int32_t stopFrame = -1;
};

PSYS_CONDITION(EventConditionAtomDelay, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
float delayTime = 0.0f;
};

PSYS_CONDITION(EventConditionAtomLimitedTime, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
float startTime = 0.0f;
float stopTime = 10.0f;
};

PSYS_CONDITION(EventConditionFrameTime, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
int32_t startFrame = -1;
int32_t stopFrame = -1;
};

PSYS_CONDITION(EventConditionAtomBelowSpeed, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
float cutOffSpeed = 0.1f;
};

PSYS_CONDITION(EventConditionAtomInUse, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
};

PSYS_CONDITION(EventConditionAtomHasBeenDeflected, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
};

PSYS_CONDITION(EC_DeflectionInAtomsHierarchy, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
};

PSYS_CONDITION(EC_AtomAlphaAbove, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
int32_t alphaValue = 0;
};

PSYS_CONDITION(EventConditionAtomBelowHeight, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
float cutOffHeight = 0.0f;
};

PSYS_CONDITION(EventConditionAtomCloseWater, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
float cutOffHeight = 0.0f;
};

PSYS_CONDITION(EventConditionAtomNearVillagers, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
};

PSYS_CONDITION(EventConditionFireBallSteam, TAtomEventCondition)
bool TestAtom(AtomCore* a) override;
};

#undef PSYS_CONDITION

// Frame test shared by the two frame conditions.
bool FramePassesTest(const AtomCore* atom, int32_t startFrame, int32_t stopFrame);
// Map units of a world coordinate as the conditions take them (x 65536 x 0.1).
int32_t ConditionMapUnits(float world);
