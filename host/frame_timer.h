// The window's frame loop: a zero-interval timer runs one scheduled frame whenever Qt's event
// queue is empty, so waiting events always go first. Frames stand still while a menu or a modal
// dialog is open, as they would inside the system's modal loop.
#pragma once

void startFrameTimer();
void stopFrameTimer();
void pauseFrames(); // nests: frames run again after as many resumeFrames
void resumeFrames();
bool framesPaused();
