// The light maps of light-map particles: the frame list their particles join
// while they are drawn (emptied after each frame's scene, and when a
// particle goes), and the light-map fade, stepped once per turn.
//
// Contract: main thread only. The list holds records owned by their
// particles (never freed here). Local-only: the list and the fade only reach
// drawing.
#pragma once

#include <cstdint>
#include <vector>

struct LightMapRecord;

void InitLightMapRecord(LightMapRecord* record);
void AddLightMapRecord(LightMapRecord* record);
void RemoveLightMapRecord(LightMapRecord* record);
int32_t LightMapRecordCount();
// The records of the present frame, oldest first.
const std::vector<LightMapRecord*>& LightMapRecords();
void ClearFrameLists();

void UpdateLightMapFade(uint32_t millisecondsPerTurn);
void StartLightMapFadeIn();
void StartLightMapFadeOut();
float LightMapFadeLevel();
void ResetLightMapFade();
