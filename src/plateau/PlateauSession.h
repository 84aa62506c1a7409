#pragma once

namespace kaven {

struct Program;
struct PlateauState;
class PlateauSheet;

// What the plateau commands need of the window beyond its content.
class PlateauFrame {
public:
    virtual ~PlateauFrame() = default;
    // "Volba trasy", modal: "&Ok" sets the state's TrackChoice to the ticked
    // boxes, "&Zavřít" to none; closing it any other way leaves them.
    virtual void ChooseTracks() = 0;
    // Closes the plateau window once the running command has returned.
    virtual void CloseWindow() = 0;
};

// One open plateau window as its commands see it.
struct PlateauSession {
    Program& program;
    PlateauState& state;
    PlateauSheet& sheet;
    PlateauFrame& frame;
};

}  // namespace kaven
