/*
 * Holds the single program-wide Neighbours value; neighbours() hands it out by reference for
 * registering and calling, and resetNeighbours() replaces it with one whose fields are all empty.
 */
#include "production/neighbours.h"

namespace production {

namespace {
Neighbours g_neighbours;
} // namespace

Neighbours &neighbours()
{
    return g_neighbours;
}

void resetNeighbours()
{
    g_neighbours = Neighbours{};
}

} // namespace production
