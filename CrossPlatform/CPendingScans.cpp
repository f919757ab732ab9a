/*
 * Starts the ring of pending scans empty and zeroed, with the first Add writing slot zero.
 */
#include "CrossPlatform/CPendingScans.h"

CPendingScans::CPendingScans() : mScans{}, mNext(0), mCount(0) {}
