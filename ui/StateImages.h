#pragma once
// The nine state images of the agent tree's lights (grey, red, yellow, green, magenta, then the
// four with the SNMP mark), by their fixed indices. Kept apart from the tree's item model so that
// a dialog showing a state (the host list) does not depend on the tree. Made once, on first use;
// GUI thread.

#include <QIcon>
#include <QVector>

const QVector<QIcon>& AmpelImages();
