' RESID belongs to the workfile and cannot be renamed: error 11.
' exit status 1
create u 5
rename resid r
statusline never shown
