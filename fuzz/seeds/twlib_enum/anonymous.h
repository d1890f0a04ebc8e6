/* Values run implicit, offset, negative, then counting on: 0, 2, -7, -6. */
enum { A, B = A + 2, C = -7, D };
enum SECOND { X };
