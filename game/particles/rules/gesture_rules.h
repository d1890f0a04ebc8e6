// The effects' answer to gestures. A recognised gesture is queued with the
// path the hand drew and the ideal path of its symbol fitted onto it
// (QueueDrawnGesture), or as a symbol laid on the land at a point
// (QueueSymbolGesture); UR_GesturingRecognised takes the newest queued
// gesture into an atom and animates it: a swarm of symbol atoms sliding from
// the drawn path onto the ideal one, wiggling and fading, a sparkle running
// along the ideal path and a ribbon of light standing on it, with the hand's
// glow pulsing in the player's colour. ZR_ChainGesture keeps, while its
// effect is enabled, one atom whose sub-collection trails behind it as a
// chain spaced along its path.
//
// Contract: main thread. The queue, the gestures' data and the hand's pulse
// colour are this machine's: fed by the local interface (or a spell or a
// script laying a symbol), read by the hand's gesture effect, emptied by the
// particle system's reset (the end of a game, before a load). LOCAL, never
// game state: none of it is saved (the rules' data have no save type).
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/gesture_path.h"
#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class FloatProvider;
class GPlayer;

// The ribbon of light a gesture stands on its ideal path: its points, the
// player's colour (alpha 0), its width and its brightness (0..255), which
// rises and falls over the rule's LightSheetDieAge. The drawing makes and
// draws the ribbon itself.
struct GestureLightSheet {
  std::vector<TW3DVector> points;
  uint32_t colour = 0;
  float width = 1.0f;
  int32_t intensity = 0;
};

struct RecognisedGesture {
  GesturePath drawn;  // the world points the hand drew (or the symbol itself)
  GesturePath ideal;  // the symbol on the land, one point per drawn point
  GPlayer* player = nullptr;
  bool local = true;  // the local player's gesture
  TW3DVector position{0, 0, 0};
};

// The symbol's points (x, y, z) laid at (p.x + k x, land height, p.z + k z),
// both paths resampled to 80 points; false (nothing queued) for a symbol
// without points.
bool QueueSymbolGesture(int32_t symbol, const TW3DVector& position, float scale, GPlayer* player, bool local);

// A drawn gesture: the trail's world points (those at the origin skipped),
// the screen rectangle of the recognised stroke, the camera's view
// direction, and the view that finds the land under a pixel. The symbol is
// fitted to the rectangle and laid on the land, squashed in depth by 0.75
// up to 14 times until it is at most twice as deep as wide. False (nothing
// queued) for symbol 0, fewer than two drawn points or a symbol without
// points.
bool QueueDrawnGesture(int32_t symbol, const std::vector<TW3DVector>& trail, const float rect[4],
                       const TW3DVector& viewDirection, GestureLandView& view, GPlayer* player,
                       const TW3DVector& position);

// Queues a gesture as it is (producers push at the end; the rule takes the
// newest first).
void QueueRecognisedGesture(RecognisedGesture gesture);
// Frees every queued gesture.
void FreeRecognisedGestures();
int32_t QueuedGestureCount();
// The newest queued gesture (for tests and the drawing); null when none.
const RecognisedGesture* NewestQueuedGesture();

// The eye the ideal paths are lifted toward while the drawing steps the
// gesture effect; none (no lift) outside it.
void SetGestureEye(const TW3DVector* eye);
// The colour the local hand's glow pulses with; 0 when no gesture pulses it.
uint32_t GestureHandGlowColour();
// The hand's draw colour lit by the glow: each of red, green and blue plus
// the glow's, held at 255; the alpha kept.
uint32_t GestureTintedHandColour(uint32_t colour, uint32_t glow);

class UR_GesturingRecognised : public AtomCreateRule {
 public:
  // The sound of a gesture taken into an atom: sample 36 of the game's
  // sample bank 1.
  static constexpr int32_t kGestureSoundBank = 1;
  static constexpr int32_t kGestureSample = 36;

  explicit UR_GesturingRecognised(PersistentOwner* owner);
  const char* ClassName() const override { return "UR_GesturingRecognised"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  int32_t sparkleGroup = -1;
  float lightSheetHeightScale = 1.0f;
  float timeToIdeal = 8.0f;
  float heightOffset = 0.0f;  // kept in the file only
  float interpGain = 0.5f;
  float dieAge = 3.0f;
  float lightSheetDieAge = 2.0f;
  bool goToIdeal = true;
  bool doTransition = false;
  int32_t numAtoms = 20;
  ParticleCreator* spriteCreator = nullptr;
  float maxAlpha = 100.0f;
  float wiggleFreq = 1.0f;
  float wiggleMag = 0.1f;
  float wiggleMagY = 0.1f;
  float wiggleSpeed = 0.1f;
  float wigglePhaseSpeed = 1.0f;
  float dispersalTime = 3.0f;
  float explodeFactor = 10.0f;  // kept in the file only
  float explodePause = 0.2f;    // kept in the file only
  int32_t collectionAlphaPulse = 255;
  int32_t collectionAlphaInit = 50;
  float shrinkTimeAfterDispersal = 2.0f;
  float handPulseDuration = 0.5f;

  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr);
    ~AtomData() override;
    AtomData(const AtomData&) = delete;
    AtomData& operator=(const AtomData&) = delete;

    bool ribbonMade = false;
    GestureLightSheet sheet;
    RecognisedGesture* gesture = nullptr;
    std::vector<int32_t> order;
    float startAge = 0.0f;
    float size = 1.0f;
    TW3DVector boxMin{0, 0, 0}, boxMax{0, 0, 0};
    uint32_t colour = 0;
    bool symbolStarted = false;
  };

  // The symbol atoms' animation: the share of the way to the ideal path
  // (0..1) and its eased form at a collection age since the start.
  float Progress(float sinceStart) const;
  float Eased(float t) const;
  // The i-th of n symbol atoms' alpha at progress t.
  int32_t SymbolAtomAlpha(int32_t i, int32_t n, float t) const;

 private:
  void Animate(AtomCore* gestureAtom, AtomData& d, AtomCollection* symbols);
  void StartSymbol(AtomCore* gestureAtom, AtomData& d, AtomCollection* symbols);
};

// Every gesture's light sheet that is made, oldest first.
void ForEachGestureLightSheet(void (*visit)(const GestureLightSheet& sheet, void* context), void* context);
int32_t GestureDataCount();

class ZR_ChainGesture : public AtomCreateRule {
 public:
  explicit ZR_ChainGesture(PersistentOwner* owner);
  const char* ClassName() const override { return "ZR_ChainGesture"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  bool predictNextPosition = true;  // kept in the file only
  float dieAge = 1.0f;
  float minEmitDist = 0.0f;
  bool drawOnFirstUpdate = true;  // kept in the file only
  FloatProvider* adjustInitialScale = nullptr;
  bool inTestMode = false;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    bool enabledLastUpdate = false;
  };
  class AtomData : public BaseAtomModifierData {
   public:
    using BaseAtomModifierData::BaseAtomModifierData;
    TW3DVector previousHand{0, 0, 0};
    TW3DVector lastPlaced{0, 0, 0};
    float counter = 0.0f;
    float placed = 0.0f;
    float stopAge = 0.0f;
    bool following = true;
    bool firstUpdate = true;
  };

 private:
  void Follow(AtomData& d, AtomCollection* chain, const TW3DVector& hand);
};
