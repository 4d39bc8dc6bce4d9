' Includes itself: the second compile of it is refused.
statusline never runs
include loop
