 &nlx11  ser='GDP', begyr=1990, begob=01, lstyr=2000, lstob=01, reset='y',
         sspan='n', indec=3, fmt='(G32.20)', numtbl=1, prtout='s',
         addmul='m', outdec=3, &end
 &nlxop  td='f',  holday='a',  &end
 &nltbl  tbl(1)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='/tmp/quarix-x11-x11_extended/', forcst='n'  &end
X-11.2 run for GDP   
/tmp/quarix-x11-x11_extended/QXX11TMP.DAT
/tmp/quarix-x11-x11_extended/QXX11TMP.RES
 &nlx11  stop='y' &end
