' Printing on a system printer of the settings that the system does not
' know is an error that names the printer.
' exit status 1
' ini [Printers]
' ini Printer=No Such Printer
workfile u 1 3
series x = @trend
print x
