#pragma once

// Creates a QApplication, never deleted, for a program that has no application object yet; does
// nothing when one exists.
void InitQApplication();
