#pragma once

// Hands the application object the makers of its scripting parts: the scripting object on the
// session bus and the Scripts menu. The shell does not link scripting; main.cpp calls this once,
// before the launch.
//
//   ImageWatermarkApp app(argc, argv);
//   installScripting(app);

namespace qz::shell {

class ImageWatermarkApp;

void installScripting(ImageWatermarkApp &app);

} // namespace qz::shell
