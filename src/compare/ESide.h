#pragma once

// Side of a file view and of a file slot: 1 is the first file (left pane), 2 the second file (right pane).
enum ESide : int
{
    kFirstSide = 1,
    kSecondSide = 2
};
