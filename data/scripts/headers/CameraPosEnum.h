// The default island's camera file entries (data/world/camera.txt): the
// positions ("Cam<n>") for "set camera to" and "move camera to", and the
// tracks ("Track<n>") for "camera path". Written as two names, e.g.
// "set camera to CAMERA CAMERA_OVERLOOK".
#ifndef CAMERA_POS_ENUM_H
#define CAMERA_POS_ENUM_H

enum CAMERA_POSITION {
  CAMERA_OVERLOOK = 0,
  CAMERA_CLOSE = 1,
};

enum CAMERA_TRACK {
  CAMERA_CIRCLE = 0,
};

#endif
