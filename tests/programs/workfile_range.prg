' RANGE and EXPAND change the range of the current workfile. EXPAND only
' grows it: a range inside the current one changes nothing, one that reaches
' past both ends moves both. RANGE sets the range, also smaller than before;
' on an undated workfile a single number is the last observation. Each
' result is saved and loaded again, and the loaded window shows its range.

create ra a 1980 2000
expand 1990 1995
save ra_inside
load ra_inside
expand 1970 2010
save ra_outside
load ra_outside
range 1985 1990
save ra_smaller
load ra_smaller

create ru u 10
range 50
save ru_fifty
load ru_fifty
