' The printer "PDF" of the settings without a file to write is an error.
' exit status 1
' ini [Printers]
' ini Printer=PDF
workfile u 1 3
series x = @trend
print x
