#pragma once

// The choices of the option pages' lists, in the order the lists show them.

enum class ECompareMode
{
    Display,
    Count,       // count only; no record is kept
    FirstMaster, // editing: the first file's list is the master list
    SecondMaster // editing: the second file's list is the master list
};

enum class EInterruption
{
    FirstDiscrepancy,
    Maximum,
    GivenNumber
};

// How a start field is read.
enum class EStart
{
    Forward,  // a shift from the start of the file
    Backward, // a shift back from the end of the file
    Address   // a hexadecimal address
};

enum class EByteCount
{
    Given, // the number in the byte-count field
    ToEnd  // till the end of the file that ends first
};

// The status bar's lamp.
enum class ELamp
{
    Idle,      // grey
    Same,      // green: no discrepancies
    Different, // red: discrepancies found
    Unfinished // amber: the run did not compare the whole ranges, or a file changed while it ran
};

// The choice at a list's index. A list with nothing selected (-1) means what the comparison did with no
// selection: display, stop at the first discrepancy, shift forward, and compare till the end.
template <typename E> constexpr E FromListIndex(int index);

template <> constexpr ECompareMode FromListIndex(int index)
{
    return index < 0 ? ECompareMode::Display : static_cast<ECompareMode>(index);
}
template <> constexpr EInterruption FromListIndex(int index)
{
    return index < 0 ? EInterruption::FirstDiscrepancy : static_cast<EInterruption>(index);
}
template <> constexpr EStart FromListIndex(int index)
{
    return index < 0 ? EStart::Forward : static_cast<EStart>(index);
}
template <> constexpr EByteCount FromListIndex(int index)
{
    return index < 0 ? EByteCount::ToEnd : static_cast<EByteCount>(index);
}

// The editing modes, which tick rows of a master list.
constexpr bool IsEditing(ECompareMode mode)
{
    return mode == ECompareMode::FirstMaster || mode == ECompareMode::SecondMaster;
}
