' X12 with all defaults on a monthly series from October 1995: the
' specification and data files are compared byte for byte with
' tests/data/x12/x12_monthly_defaults (start 1995.10, no period line, an x11
' block of the sigma limits, the print and the savelog lines only); the
' output text shows the program's warnings, then its output file with the
' command line it was given (the program and the specification file, each
' without its extension).
create m 1995:10 1998:12
series sales = 100 + @trend + 10 * (@month = 12)
sales.x12
