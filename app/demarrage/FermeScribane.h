#pragma once

// Whether the product is not running, or no longer runs after a warning: three warnings at most,
// false after the third one. With a GUI application object each warning is an alert that waits
// for Ok; on the console road it goes to the error stream, five seconds apart.
bool FermeScribane();
