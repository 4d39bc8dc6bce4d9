 &nlx11  ser='X', begyr=90, begob=01, lstyr=92, lstob=12, reset='y',
         sspan='n', indec=3, fmt='(G32.20)', numtbl=1, prtout='s',
         addmul='m', outdec=3, &end
 &nlxop  td='n',  holday='n',  &end
 &nltbl  tbl(1)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='/tmp/quarix-x11-x11_missing_program/', forcst='n'  &end
X-11.2 run for X     
/tmp/quarix-x11-x11_missing_program/QXX11TMP.DAT
/tmp/quarix-x11-x11_missing_program/QXX11TMP.RES
 &nlx11  stop='y' &end
