/*
 * Stores a graph's data in per-set value vectors plus per-point label, x-position and colour
 * vectors, all addressed by 1-based numbers checked against the current counts before any vector
 * is indexed. setNumSets and setNumPoints keep every per-set and per-point vector exactly
 * numPoints_ long. Control keeps the settings apart from a copy taken at the last draw, so edits
 * stay unseen until mode 2 copies them over.
 */
#include "graph.h"

#include <algorithm>

namespace graph {

void Graph::reset(int how) {
  lastReset_ = how;
  // One empty set remains, so numSets() is 1 and thisSet_ can return to 1.
  sets_.assign(1, Set{});
  thisSet_ = 1;
  numPoints_ = 0;
  labels_.clear();
  xs_.clear();
  colours_.clear();
  usesX_ = false;
}

void Graph::setNumSets(int n) {
  n = std::max(n, 1);
  Set fresh;
  // Added sets get numPoints_ zeros, keeping every set's values the same length as the point
  // count.
  fresh.values.assign(static_cast<size_t>(numPoints_), 0.0);
  sets_.resize(static_cast<size_t>(n), fresh);
  // A current set beyond the new count is pulled back, e.g. thisSet_ 3 with n 2 becomes 2.
  thisSet_ = std::min(thisSet_, n);
}

void Graph::setNumPoints(int n) {
  n = std::max(n, 0);
  numPoints_ = n;
  const auto size = static_cast<size_t>(n);
  for (Set& s : sets_) s.values.resize(size, 0.0);
  labels_.resize(size);
  xs_.resize(size, 0.0);
  // New points get the set's colour (-1) rather than a palette index.
  colours_.resize(size, kSetColour);
}

bool Graph::setThisSet(int s) {
  if (!validSet(s)) return false;
  thisSet_ = s;
  return true;
}

bool Graph::setValue(int p, double v) {
  if (!validPoint(p)) return false;
  // thisSet_ needs no check here because setNumSets clamps it and setThisSet validates it.
  sets_[static_cast<size_t>(thisSet_ - 1)].values[static_cast<size_t>(p - 1)] = v;
  return true;
}

double Graph::value(int set, int p) const {
  if (!validSet(set) || !validPoint(p)) return 0.0;
  return sets_[static_cast<size_t>(set - 1)].values[static_cast<size_t>(p - 1)];
}

const std::vector<double>& Graph::values(int set) const {
  // A static empty vector lets an invalid set still return a reference that outlives the call.
  static const std::vector<double> none;
  return validSet(set) ? sets_[static_cast<size_t>(set - 1)].values : none;
}

QString Graph::legendTextOf(int set) const {
  return validSet(set) ? sets_[static_cast<size_t>(set - 1)].legend : QString();
}

bool Graph::setLegendTextOf(int set, const QString& text) {
  if (!validSet(set)) return false;
  sets_[static_cast<size_t>(set - 1)].legend = text;
  return true;
}

bool Graph::hasLegend() const {
  return std::any_of(sets_.begin(), sets_.end(), [](const Set& s) { return !s.legend.isEmpty(); });
}

int Graph::marker(int set) const {
  return validSet(set) ? sets_[static_cast<size_t>(set - 1)].marker : 0;
}

bool Graph::setMarker(int set, int marker) {
  if (!validSet(set)) return false;
  sets_[static_cast<size_t>(set - 1)].marker = marker;
  return true;
}

QString Graph::label(int p) const {
  return validPoint(p) ? labels_[static_cast<size_t>(p - 1)] : QString();
}

bool Graph::setLabel(int p, const QString& text) {
  if (!validPoint(p)) return false;
  labels_[static_cast<size_t>(p - 1)] = text;
  return true;
}

bool Graph::hasLabels() const {
  return std::any_of(labels_.begin(), labels_.end(), [](const QString& l) { return !l.isEmpty(); });
}

double Graph::xPosition(int p) const {
  return validPoint(p) ? xs_[static_cast<size_t>(p - 1)] : 0.0;
}

bool Graph::setXPosition(int p, double x) {
  if (!validPoint(p)) return false;
  xs_[static_cast<size_t>(p - 1)] = x;
  // Stays true until reset, even if the point count later shrinks.
  usesX_ = true;
  return true;
}

int Graph::colour(int p) const {
  return validPoint(p) ? colours_[static_cast<size_t>(p - 1)] : kSetColour;
}

bool Graph::setColour(int p, int colour) {
  if (!validPoint(p)) return false;
  colours_[static_cast<size_t>(p - 1)] = colour;
  return true;
}

void Control::setDrawMode(int mode) {
  drawMode_ = mode;
  switch (mode) {
    case kDrawClear:
      // The default Graph makes drawn() empty again.
      drawn_ = Graph();
      isDrawn_ = false;
      if (onDrawn) onDrawn();
      break;
    case kDraw:
      // A copy, so later changes to settings_ leave the shown picture alone.
      drawn_ = settings_;
      isDrawn_ = true;
      if (onDrawn) onDrawn();
      break;
    case kDrawPrint:
      // Prints the current settings, not the last drawn picture, and leaves isDrawn_ unchanged.
      if (onPrint) onPrint(settings_);
      break;
    default:
      break;
  }
}

}  // namespace graph
