#pragma once

class DrawList2D;
class Font;

// A sample HUD strip across the top of the canvas (a rounded panel, a level title, a coin counter
// with an inline coin sprite, a progress bar at 60 % and a count-down ring at 25 %), so the 2D layer
// can be seen in screenshots before the real HUD exists.
void DrawTestCard(DrawList2D& list, const Font& font);
