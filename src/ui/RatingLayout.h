#pragma once

class GameObject;
class RatingModal;

// The rating window, code-authored under `parent`: five stars, submit (greyed out until a star is
// chosen) and skip. Starts hidden.
RatingModal& BuildRatingModal(GameObject& parent, int sortingOrder);
