 &nlx11  ser='GDP', begyr=90, begob=01, lstyr=99, lstob=12, reset='y',
         sspan='n', indec=3, fmt='(G32.20)', numtbl=2, prtout='s',
         addmul='m', outdec=3, &end
 &nlxop  td='n',  holday='n',  &end
 &nltbl  tbl(1)='d10', tbl(2)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='/tmp/quarix-x11-x11_monthly_gdp/', forcst='y'  &end
X-11.2 run for GDP   
/tmp/quarix-x11-x11_monthly_gdp/QXX11TMP.DAT
/tmp/quarix-x11-x11_monthly_gdp/QXX11TMP.RES
 &nlx11  stop='y' &end
