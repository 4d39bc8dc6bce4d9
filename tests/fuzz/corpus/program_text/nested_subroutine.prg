subroutine a
subroutine b
endsub
