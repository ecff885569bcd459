#pragma once
// Hot keys the files keep from an old fault of the hot-key box, repaired as they load: the box
// reported its modifiers above the key, and the whole value was stored as the key ("Ctrl+16504"
// for Ctrl+F9), which the center then tried to register as the key 16504. Both programs repair
// their tree before anything reads it, so the center registers, the rules carry and the
// configuration program shows the key the user pressed; the next save writes it so.
#include <string>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// Every "hotkey" param of the object and of everything below it that RepairedHotKeyText
// (support/keys/hotkeys.h) repairs is set to the repaired text, with a line in the event log
// naming the object's path, the stored and the repaired text. Any other value stays as it is.
// The tree is not attached yet as it loads, so the root's path in the program's tree is given
// for the log ("" for the application object, "/Options" for the options loaded alone). The
// number of values repaired.
int RepairStoredHotKeys(IBOMObject& root, const std::string& rootPath = {});

}  // namespace cadrelle
