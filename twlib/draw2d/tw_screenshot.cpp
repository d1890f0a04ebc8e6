// TWScreen::SaveScreenshot: the back surface, with the cursor, as a numbered BMP.
#include <cstdio>

#include "platform/win/file.h"
#include "platform/win/path.h"
#include "twlib/draw2d/tw_bmp_writer.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

bool Exists(const char* gamePath) {
  platform::HostPath host;
  std::uint32_t attributes = 0;
  return platform::ResolvePath(gamePath, &host) && platform::FileGetAttributes(host.path.c_str(), &attributes);
}

int CountShots() {
  platform::HostPath host;
  if (!platform::ResolvePath(".\\Screen Shots\\*.bmp", &host)) return 0;
  platform::FindRecord record;
  platform::FindHandle search = platform::FindFirstEntry(host.path.c_str(), &record);
  if (search == nullptr) return 0;
  int count = 0;
  do {
    if ((record.attributes & platform::kFileAttributeDirectory) == 0) ++count;
  } while (platform::FindNextEntry(search, &record));
  platform::FindCloseEntry(search);
  return count;
}

}  // namespace

int TWScreen::SaveScreenshot() {
  platform::HostPath folder;
  if (platform::ResolvePath(".\\Screen Shots", &folder)) platform::DirectoryCreate(folder.path.c_str());
  TWBmpWriter writer;
  writer.Init();
  // Numbered after the pictures already there; a gap in the numbers must not
  // let a new picture replace an old one, so taken names are stepped over.
  int number = 1 + CountShots();
  do {
    std::snprintf(writer.FileName, sizeof writer.FileName, ".\\Screen Shots\\ZV Screen %i.bmp", number++);
  } while (Exists(writer.FileName) && number < 1000000);
  writer.Width = Width;
  writer.Height = Height;
  writer.RedMask = static_cast<std::uint16_t>(RedMask);
  writer.GreenMask = static_cast<std::uint16_t>(GreenMask);
  writer.BlueMask = static_cast<std::uint16_t>(BlueMask);
  writer.Bits = 24;
  writer.PitchPixels = BackPitchPixels;
  if (BitsPerPixel != 16 || Back == nullptr) return 0;
  TWMouse& mouse = TWWin::Mouse();
  platform::CriticalSectionLock lock(mouse.Lock());
  mouse.BackgroundRestored = 1;
  mouse.Refresh(0, 0x01);
  Back->RefreshPixels();  // the picture as drawn, 3-D included
  return writer.Write(reinterpret_cast<const std::uint16_t*>(Back->Pixels()));
}
