import numpy as np
from scipy import stats
nan=np.nan
M=np.array([[1,2,3,4,10],[2,nan,5,1,3],[0.5,-1,2,2,7]]).T
for c in range(3):
    x=M[:,c]; x=x[~np.isnan(x)]; n=len(x)
    m=x.mean(); sd=x.std(ddof=1); sk=stats.skew(x); ku=stats.kurtosis(x,fisher=False)
    jb=n/6*(sk**2+(ku-3)**2/4)
    print(c+1,repr(m),repr(np.median(x)),x.max(),x.min(),repr(sd),repr(sk),repr(ku),repr(jb),repr(stats.chi2.sf(jb,2)),x.sum(),repr(((x-m)**2).sum()),n)
ok=~np.isnan(M).any(axis=1)
X=M[ok]
print(repr(np.cov(X.T,ddof=0)))
print(repr(np.corrcoef(X.T)))
