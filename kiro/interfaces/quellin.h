#pragma once

#include "interfaces/colournames.h"
#include "interfaces/fileicons.h"
#include "interfaces/filetests.h"
#include "interfaces/picturefiles.h"
#include "interfaces/windowstacking.h"

namespace kiro {

// The utility control `Quellin`: the few desktop chores the windows share, made and
// faked as one object. Each user takes only the part it needs (the search its file tests,
// the compact window its stacking), so that a part can be given without the others.
// The real one is outside/desktop/realquellin.h.
class Quellin : public FileTests, public ColourNames, public FileIcons, public PictureFiles,
                public WindowStacking {
};

} // namespace kiro
