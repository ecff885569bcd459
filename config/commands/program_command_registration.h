#pragma once

namespace cadrelle::config {

// Registers the commands that reach outside the model: the question, the center's control,
// help and web pages, the system version, backup, restore and sending of the configuration.
// Call once at start, after RegisterCommandClasses.
void RegisterProgramCommandClasses();

}  // namespace cadrelle::config
