// The light maps of the frame: the list the drawn records of light-map and
// mist particles join while they are drawn, emptied after each frame's scene
// and when a drawn record goes.
//
// Contract: main thread only. The list holds records owned by the drawing's
// records (never freed here). Local-only.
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
