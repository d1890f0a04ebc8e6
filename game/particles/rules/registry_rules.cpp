// The rule registry in registration order, and the factory of the rules'
// saved data.
#include "game/particles/class_registry.h"
#include "game/particles/rules/appearance_rules.h"
#include "game/particles/rules/beam_rules.h"
#include "game/particles/rules/belief_rules.h"
#include "game/particles/rules/creature_spell_rules.h"
#include "game/particles/rules/chain_rules.h"
#include "game/particles/rules/create_rules.h"
#include "game/particles/rules/emitter_rules.h"
#include "game/particles/rules/explosion_rules.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/hand_heal_rules.h"
#include "game/particles/rules/gesture_rules.h"
#include "game/particles/rules/light_sheet_rules.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/particles/rules/mana_rules.h"
#include "game/particles/rules/motion_rules.h"
#include "game/particles/rules/orbit_rules.h"
#include "game/particles/rules/orientation_rules.h"
#include "game/particles/rules/rule_data.h"
#include "game/particles/rules/shield_rules.h"
#include "game/particles/rules/sound_rules.h"
#include "game/particles/rules/storm_rules.h"
#include "game/particles/rules/surface_rules.h"
#include "game/particles/rules/tornado_rules.h"
#include "game/particles/rules/town_belief_rules.h"
#include "game/particles/rules/trail_rules.h"
#include "game/particles/rules/vortex_rules.h"

// Tells the registry how to build the rules by name. Each entry pairs a string with MakePersistent
// of the class spelled the same way; a wrong pairing would still compile and build the wrong rule
// under that name. A rule that keeps saved data also needs its case in MakeRuleData, because the
// two functions share no table and nothing here links a rule to its data.
void RegisterRules(ClassRegistry& r) {
  const auto k = PersistentClassKind::Rule;
  // Captures the registry and the kind by reference, which is enough because it is used only
  // during this call. The factory parameter is a plain function pointer taking an owner and a
  // name, so an entry can carry no state of its own.
  auto built = [&](const char* name, Persistent* (*factory)(PersistentOwner*, const char*)) {
    r.Register(name, k, factory);
  };
  built("AR_FadeAlpha", MakePersistent<AR_FadeAlpha>);
  built("AR_FadeCollectionAlpha", MakePersistent<AR_FadeCollectionAlpha>);
  built("AR_FadeOutOnceConditionTrue", MakePersistent<AR_FadeOutOnceConditionTrue>);
  built("AR_FadeAlphaWithHeightAboveLandscape", MakePersistent<AR_FadeAlphaWithHeightAboveLandscape>);
  built("AR_GetColorFromParent", MakePersistent<AR_GetColorFromParent>);
  built("AppearanceRuleFadeOut", MakePersistent<AppearanceRuleFadeOut>);
  built("AppearanceRuleTumble", MakePersistent<AppearanceRuleTumble>);
  built("SetScale", MakePersistent<SetScale>);
  built("SetCollectionAlpha", MakePersistent<SetCollectionAlpha>);
  built("SetAtomAlpha", MakePersistent<SetAtomAlpha>);
  // Changes only the drawn scale and declares no data class, so MakeRuleData has no case for it.
  // The same holds for the principal axis rule below, which has only its two properties.
  built("UR_ScaleByCameraDist", MakePersistent<UR_ScaleByCameraDist>);
  built("UpdateRuleRotatePrincipalAxis", MakePersistent<UpdateRuleRotatePrincipalAxis>);
  built("UR_UpdatePosnFromVelocity", MakePersistent<UR_UpdatePosnFromVelocity>);
  built("UpdateRuleGravity", MakePersistent<UpdateRuleGravity>);
  built("UpdateRuleGravityWithFloor", MakePersistent<UpdateRuleGravityWithFloor>);
  // The three orientation rules each have their own AtomData, under types 234, 195 and 230. Their
  // fields differ, so one cannot be loaded in place of another.
  built("UR_OrientWithVelocity", MakePersistent<UR_OrientWithVelocity>);
  built("UR_OrientSpriteWithVelocity", MakePersistent<UR_OrientSpriteWithVelocity>);
  built("UR_OrientSpriteWithRandomAngle", MakePersistent<UR_OrientSpriteWithRandomAngle>);
  built("ForceConstantAltitude", MakePersistent<ForceConstantAltitude>);
  built("ForceConstantHeight", MakePersistent<ForceConstantHeight>);
  built("ForceMinimumHeight", MakePersistent<ForceMinimumHeight>);
  built("ForceLandscapeHeight", MakePersistent<ForceLandscapeHeight>);
  built("UR_MoveAtom", MakePersistent<UR_MoveAtom>);
  // Its curve and times are properties of the rule, and it declares no per-atom or per-collection
  // data class. UR_KPStretchHeight further down is built the same way, so neither has a case in
  // MakeRuleData.
  built("UR_KPMoveAtoms", MakePersistent<UR_KPMoveAtoms>);
  // The two spins are registered separately, but their shared base SpinRule is not: it leaves
  // Cubic, Turn and DataOf pure virtual, so it cannot be instantiated.
  built("UR_SideSpin", MakePersistent<UR_SideSpin>);
  built("UR_InitialSpin", MakePersistent<UR_InitialSpin>);
  built("UR_CloudMoverNew", MakePersistent<UR_CloudMoverNew>);
  built("EmitterRuleSimple", MakePersistent<EmitterRuleSimple>);
  built("EmitterRuleLightningSprite", MakePersistent<EmitterRuleLightningSprite>);
  built("DiskEmitter", MakePersistent<DiskEmitter>);
  built("SpreadingDiskEmitter", MakePersistent<SpreadingDiskEmitter>);
  built("EmitterRuleConical", MakePersistent<EmitterRuleConical>);
  built("CreateNewBaseAtom", MakePersistent<CreateNewBaseAtom>);
  built("CreateRuleSphere", MakePersistent<CreateRuleSphere>);
  built("CreateRuleAnAtom", MakePersistent<CreateRuleAnAtom>);
  built("CreateWithInitialDirection", MakePersistent<CreateWithInitialDirection>);
  built("CreateRuleMakeChain", MakePersistent<CreateRuleMakeChain>);
  built("RemoveRuleOldAgeOnly", MakePersistent<RemoveRuleOldAgeOnly>);
  built("RemoveRuleProb", MakePersistent<RemoveRuleProb>);
  built("RemoveRuleAfterCloseDown", MakePersistent<RemoveRuleAfterCloseDown>);
  built("RemoveRuleAfterConditionTrue", MakePersistent<RemoveRuleAfterConditionTrue>);
  built("LandscapeCollide", MakePersistent<LandscapeCollide>);
  built("EventAlways", MakePersistent<EventAlways>);
  built("AddSoundToAtom", MakePersistent<AddSoundToAtom>);
  built("StartStopSoundOnCondition", MakePersistent<StartStopSoundOnCondition>);
  built("RemoveSoundFromAtom", MakePersistent<RemoveSoundFromAtom>);
  built("AR_SetAnimPlay", MakePersistent<AR_SetAnimPlay>);
  built("SetPSysCloseDown", MakePersistent<SetPSysCloseDown>);
  built("SetAtomHasBeenDeflected", MakePersistent<SetAtomHasBeenDeflected>);
  built("UR_AddDefensiveSphere", MakePersistent<UR_AddDefensiveSphere>);
  built("CheckShieldDeflections", MakePersistent<CheckShieldDeflections>);
  built("UR_Flocking", MakePersistent<UR_Flocking>);
  built("UR_RingSpin", MakePersistent<UR_RingSpin>);
  built("UR_Articulate", MakePersistent<UR_Articulate>);
  built("UR_GustyWind", MakePersistent<UR_GustyWind>);
  built("FollowOrigin", MakePersistent<FollowOrigin>);
  built("UR_Tornado", MakePersistent<UR_Tornado>);
  built("UR_StormCast", MakePersistent<UR_StormCast>);
  built("UR_VortexAttract", MakePersistent<UR_VortexAttract>);
  built("UR_CloudGather", MakePersistent<UR_CloudGather>);
  // These three derive from TimedChangeRule, which has no entry because its Write is pure virtual.
  // They work from the atom and their properties and declare no saved data.
  built("UR_ChangeScale", MakePersistent<UR_ChangeScale>);
  built("UR_ChangeScaleXYZ", MakePersistent<UR_ChangeScaleXYZ>);
  built("UR_ChangeStretchHeight", MakePersistent<UR_ChangeStretchHeight>);
  built("UR_KPStretchHeight", MakePersistent<UR_KPStretchHeight>);
  built("UpdateRuleShieldSpark", MakePersistent<UpdateRuleShieldSpark>);
  built("UR_SphereSurfaceTracer", MakePersistent<UR_SphereSurfaceTracer>);
  built("UR_ForestPath", MakePersistent<UR_ForestPath>);
  built("UR_HealInHand", MakePersistent<UR_HealInHand>);
  built("UR_VapourEndEffect", MakePersistent<UR_VapourEndEffect>);
  built("UR_WillowWisp", MakePersistent<UR_WillowWisp>);
  built("ZR_ChainGesture", MakePersistent<ZR_ChainGesture>);
  built("UR_AtomsAtEPTarget", MakePersistent<UR_AtomsAtEPTarget>);
  built("UR_GesturingRecognised", MakePersistent<UR_GesturingRecognised>);
  built("UR_LightSheetOnObject", MakePersistent<UR_LightSheetOnObject>);
  built("UR_VolFXOnObject", MakePersistent<UR_VolFXOnObject>);
  built("ER_EmitFromParentAtom", MakePersistent<ER_EmitFromParentAtom>);
  built("ER_BurstFromParentAtom", MakePersistent<ER_BurstFromParentAtom>);
  built("ER_GlintsOnTarget", MakePersistent<ER_GlintsOnTarget>);
  built("ER_MultiPickup", MakePersistent<ER_MultiPickup>);
  built("UR_Explosion", MakePersistent<UR_Explosion>);
  built("UR_ExplodeObject", MakePersistent<UR_ExplodeObject>);
  built("UR_ExplodeObject2", MakePersistent<UR_ExplodeObject2>);
  built("UR_MoveAtomToBaseGroup", MakePersistent<UR_MoveAtomToBaseGroup>);
  // The odd spelling is in both the string and the class. Changing the string alone would still
  // compile, but the rule would then be registered under another name.
  built("AttatchFireBallToAtom", MakePersistent<AttatchFireBallToAtom>);
  built("CreateRuleFusedSphericalExplode", MakePersistent<CreateRuleFusedSphericalExplode>);
  built("UR_FireWorkSimple", MakePersistent<UR_FireWorkSimple>);
  built("CreateRule_GameObjectRef", MakePersistent<CreateRule_GameObjectRef>);
  built("LightningForkFlicker", MakePersistent<LightningForkFlicker>);
  built("UR_HealSpellChakra", MakePersistent<UR_HealSpellChakra>);
  built("UR_CreatureSpellFreeze", MakePersistent<UR_CreatureSpellFreeze>);
  built("UR_CreatureSpellGeneric", MakePersistent<UR_CreatureSpellGeneric>);
  built("UR_CreatureSpellCompassion", MakePersistent<UR_CreatureSpellCompassion>);
  built("UR_FollowTargets", MakePersistent<UR_FollowTargets>);
  built("UR_FollowParent", MakePersistent<UR_FollowParent>);
  built("UR_FollowCastPosn", MakePersistent<UR_FollowCastPosn>);
  built("UR_HandSprinkle", MakePersistent<UR_HandSprinkle>);
  built("UR_FollowLocalHand", MakePersistent<UR_FollowLocalHand>);
  built("UR_Trail", MakePersistent<UR_Trail>);
  built("UR_ManaPathNew", MakePersistent<UR_ManaPathNew>);
  built("UR_BeliefSprite", MakePersistent<UR_BeliefSprite>);
  built("UR_TownCentreBelief", MakePersistent<UR_TownCentreBelief>);
  built("UR_Lightning", MakePersistent<UR_Lightning>);
  built("UR_LightningStrike", MakePersistent<UR_LightningStrike>);
  built("UR_SimpleBeam", MakePersistent<UR_SimpleBeam>);
  built("UR_Rope", MakePersistent<UR_Rope>);
  built("UR_ObjectArcer", MakePersistent<UR_ObjectArcer>);
  built("UR_Plasma", MakePersistent<UR_Plasma>);
  built("ZR_SurfRevol", MakePersistent<ZR_SurfRevol>);
  built("SetInitialRandomOrientations", MakePersistent<SetInitialRandomOrientations>);
  built("AddSubCollectionsToAtom", MakePersistent<AddSubCollectionsToAtom>);
  built("UR_CreatureSpell", MakePersistent<UR_CreatureSpell>);
  built("UR_CreatureSpellItch", MakePersistent<UR_CreatureSpellItch>);
}

// Makes the data object for a saved type number, the reverse of GetSaveType:
// UR_OrientWithVelocity::AtomData answers 234, and 234 here makes that class. The object comes
// back with its constructor's values, as no stream is passed in, and the function keeps no pointer
// to it. A new data class needs a case whose number agrees with its GetSaveType, or it would be
// rebuilt as null or as another class.
PSysBase* MakeRuleData(int32_t type) {
  // The order of the cases has no effect. The compiler rejects a number used twice, but it does
  // not compare a label with the GetSaveType of the class beside it, so that agreement has to be
  // kept by hand.
  switch (type) {
    case 196: return PSYS_NEW UR_AtomsAtEPTarget::CollectionData();
    // The class answers 195 from GetSaveType, matching this label. Its first flag starts at 1, as
    // on an atom the rule has not yet updated, so a loaded atom depends on Archive to bring back
    // the saved value.
    case 195: return PSYS_NEW UR_OrientSpriteWithVelocity::AtomData();
    case 216: return PSYS_NEW UR_Lightning::CollectionData();
    case 206: return PSYS_NEW UR_Explosion::AtomData();
    case 207: return PSYS_NEW UR_Explosion::CollectionData();
    case 219: return PSYS_NEW AttatchFireBallToAtom::AtomData();
    case 201: return PSYS_NEW UR_VortexAttract::AtomData();
    case 209: return PSYS_NEW UR_CloudMoverNew::CollectionData();
    case 210: return PSYS_NEW UR_CloudGather::CollectionData();
    case 211: return PSYS_NEW UR_CloudGather::AtomData();
    case 243: return PSYS_NEW UR_StormCast::CollectionData();
    case 244: return PSYS_NEW UR_StormCast::AtomData();
    // The tornado uses four numbers, 212 to 215, for one kind of atom data and three kinds of
    // collection data. They are separate classes, so the numbers cannot be exchanged even between
    // the collection ones.
    case 212: return PSYS_NEW UR_Tornado::FlyingAtomData();
    case 213: return PSYS_NEW UR_Tornado::DebrisCollectionData();
    case 214: return PSYS_NEW UR_Tornado::FlyingCollectionData();
    case 215: return PSYS_NEW UR_Tornado::CollectionData();
    case 217: return PSYS_NEW EmitterRuleLightningSprite::CollectionData();
    case 218: return PSYS_NEW AR_FadeOutOnceConditionTrue::AtomData();
    case 220: return PSYS_NEW AddSoundToAtom::AtomData();
    case 221: return PSYS_NEW RemoveSoundFromAtom::AtomData();
    case 242: return PSYS_NEW UR_HealSpellChakra::AtomData();
    case 245: return PSYS_NEW UR_HandSprinkle::CollectionData();
    case 246: return PSYS_NEW UR_Trail::CollectionData();
    case 238: return PSYS_NEW UR_WillowWisp::CollectionData();
    case 247: return PSYS_NEW LightningForkFlicker::CollectionData();
    // One class serves two rules here, so the save type is handed to the constructor to tell the
    // objects apart. Only the number is known at this point, hence the null first argument. The
    // label is a literal beside a named constant: if one changes, the other must follow.
    case 203: return PSYS_NEW OrbitAtomData(nullptr, UR_SphereSurfaceTracer::kDataSaveType);
    case 205: return PSYS_NEW OrbitAtomData(nullptr, UR_ForestPath::kDataSaveType);
    case 225: return PSYS_NEW UR_VapourEndEffect::AtomData();
    case 208: return PSYS_NEW UR_Flocking::CollectionData();
    case 184: return PSYS_NEW SpellPointInf();
    case 192: return PSYS_NEW UR_ManaPathNew::AtomData();
    case 190: return PSYS_NEW UR_BeliefSprite::AtomData();
    case 198: return PSYS_NEW UR_CreatureSpell::CollectionData();
    case 199: return PSYS_NEW UR_CreatureSpellItch::CollectionData();
    // Freeze and compassion share this birth data class in the same way, told apart by the
    // constant passed in. Swapping the two constants would compile, yet give each object the other
    // rule's number.
    case 200: return PSYS_NEW CreatureSpellBirthData(nullptr, UR_CreatureSpellFreeze::kDataSaveType);
    case 197: return PSYS_NEW CreatureSpellBirthData(nullptr, UR_CreatureSpellCompassion::kDataSaveType);
    case 193: return PSYS_NEW UR_CreatureSpellGeneric::CollectionData();
    case 194: return PSYS_NEW UR_CreatureSpellGeneric::AtomData();
    // The path data is shared by the simple beam and the plasma, under 185 and 188. Each of those
    // rules also has an AtomData class of its own, under 191 and 189, which is not interchangeable
    // with the path.
    case 185: return PSYS_NEW BeamPathData(nullptr, UR_SimpleBeam::kPathSaveType);
    case 186: return PSYS_NEW UR_PlasmaInf();
    case 188: return PSYS_NEW BeamPathData(nullptr, UR_Plasma::kPathSaveType);
    case 189: return PSYS_NEW UR_Plasma::AtomData();
    case 191: return PSYS_NEW UR_SimpleBeam::AtomData();
    case 248: return PSYS_NEW UR_Rope::CollectionData();
    case 249: return PSYS_NEW UR_Articulate::CollectionData();
    case 204: return PSYS_NEW CheckShieldDeflections::AtomData();
    case 224: return PSYS_NEW UpdateRuleShieldSpark::AtomData();
    case 236: return PSYS_NEW UR_AddDefensiveSphere::CollectionData();
    case 222: return PSYS_NEW UpdateRuleGravityWithFloor::AtomDataRipple();
    // No rule in RegisterRules goes with this class. Without the case, a saved game holding type
    // 223 would get null here instead of an object able to read its one flag.
    case 223: return PSYS_NEW UR_BankedTurningAtomData();
    case 226: return PSYS_NEW AddSubCollectionsToAtom::AtomData();
    case 227: return PSYS_NEW CreateNewBaseAtom::AtomData();
    case 228: return PSYS_NEW ER_GlintsOnTarget::ParentAtomData();
    // The glints rule has two atom data classes, one named for the parent atom and one for the
    // atom itself. Separate numbers let a load rebuild the right one for each.
    case 229: return PSYS_NEW ER_GlintsOnTarget::AtomData();
    case 230: return PSYS_NEW UR_OrientSpriteWithRandomAngle::AtomData();
    // SideData and InitialData add no fields to SpinRule::AtomData and differ only in the number
    // they answer, 231 or 232. Making one for the other would read the same bytes, but the object
    // would then report the wrong type.
    case 231: return PSYS_NEW SpinRule::SideData();
    case 232: return PSYS_NEW SpinRule::InitialData();
    case 233: return PSYS_NEW RemoveRuleAfterConditionTrue::AtomData();
    case 234: return PSYS_NEW UR_OrientWithVelocity::AtomData();
    case 235: return PSYS_NEW UR_FollowTargets::AtomData();
    // The data class is nested in EmitterRule, which has no entry of its own in RegisterRules,
    // unlike EmitterRuleSimple.
    case 237: return PSYS_NEW EmitterRule::CollectionData();
    case 239: return PSYS_NEW ER_BurstFromParentAtom::CollectionData();
    case 240: return PSYS_NEW ER_EmitFromParentAtom::CollectionData();
    case 241: return PSYS_NEW UR_FollowTargets::CollectionData();
    case 187: return PSYS_NEW UR_VolFXOnObject::AtomData();
    // These two numbers stand apart from the rest, which lie between 184 and 249. The range is not
    // continuous either: 202, for example, has no case and gives null.
    case 270: return PSYS_NEW UR_LightSheetOnObject::AtomData();
    case 271: return PSYS_NEW UR_LightSheetOnObject::CollectionData();
    // An unknown number is answered with null and no error, so the caller must test the result
    // before reading into it.
    default: return nullptr;  // the data of rules not built yet, or no particle type
  }
}
