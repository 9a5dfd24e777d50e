#pragma once

// Whether the product is not running, or no longer runs after a warning: three warnings at most,
// five seconds apart; false after the third one.
bool FermeScribane();
